#pragma once

#include <string>
#include <vector>

#include "language/Languages.h"
#include "video/Artwork.h"

namespace assetgen {

// The how-to-play film: a finger taps a tree, picks a new look in the picker, slides the
// colour and saves the picture, with a caption for each step, in one language.
class Storyboard final {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int kFramesPerSecond = 25;
    static constexpr double kSeconds = 16.0;

    struct Line {
        double start;  // seconds
        TextKey text;
    };
    // The narration, one spoken line per step.
    static const std::vector<Line>& narration();
    // Every text of the film (captions and narration), to load from the catalogues.
    static std::vector<TextKey> textKeys();

    // Loads the pictures that generatePictures has written into resourcesDir; a picture that is
    // missing is drawn as a simple stand-in. The captions are `language`'s.
    Storyboard(const std::string& resourcesDir, const Language& language);

    void draw(cairo_t* cr, double time);

private:
    void drawPark(cairo_t* cr, double time);
    void drawTree(cairo_t* cr, double time);
    void drawPanel(cairo_t* cr, double time);
    void drawSlider(cairo_t* cr, double time);
    void drawSaveButton(cairo_t* cr, double time);
    void drawSavedPhoto(cairo_t* cr, double time);
    void drawCaption(cairo_t* cr, double time);

    const Language& language_;
    cairo_surface_t* tintedTree(double time);

    Surface background_, flowers_, lamp_, treeBefore_, treeAfter_, panel_, sliderBar_, sliderKnob_, saveButton_;
    Surface thumbnails_[4];
    Surface tinted_;
    double tintedDegrees_ = -1;
    Surface parkSnapshot_;
};

}  // namespace assetgen
