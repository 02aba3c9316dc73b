#pragma once
// A GL texture made from a decoded picture. Colours are premultiplied by alpha on upload, in the
// decoded pixels themselves or a few rows at a time, never in a copy of the whole picture; opaque
// pictures go up as RGB. The texture's size is always its picture's: a JPEG drawn smaller than
// its size may hold fewer pixels (see showAtScale), and a picture file of one colour holds a single
// texel, drawn through the same coordinates.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

struct Image;

class Texture2D final : public Ref {
public:
    static Texture2D* createWithImage(const Image& image, const std::string& name);
    // A texture of a picture file that is decoded and uploaded only when first drawn: hidden
    // pictures (parked thumbnails, reference sprites) cost neither time nor memory. nullptr when
    // the file's header cannot be read.
    static Texture2D* createFromFile(const std::string& path);
    // RGBA of the given size, contents undefined (render targets).
    static Texture2D* createEmpty(int width, int height);
    // Straight RGBA rows top to bottom.
    static Texture2D* createWithRGBA(const uint8_t* rgba, int width, int height, const std::string& name);

    uint32_t getName() const {
        ensureLoaded();
        return _name;
    }
    // The picture's size (not the pixels held, which may be fewer).
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    // No pixel is translucent: such a texture is drawn without blending.
    bool isOpaque() const {
        ensureLoaded();
        return _opaque;
    }
    // The smallest rectangle (picture pixels, origin top left) holding every pixel with alpha > 0;
    // quads are trimmed to it so transparent margins cost no fill.
    const Rect& getOpaqueBounds() const {
        ensureLoaded();
        return _opaqueBounds;
    }
    const std::string& getPath() const { return _path; }
    // GL memory the pixels take (four bytes a pixel held); 0 until a deferred picture is loaded.
    size_t getMemoryBytes() const { return _name ? size_t(_heldWidth) * size_t(_heldHeight) * 4 : 0; }
    bool isLoaded() const { return !_deferred; }

    // Told by whatever draws the texture, before it draws: window pixels per picture pixel. A
    // JPEG file is decoded at the eighth of its size that its first drawing needs (the park's
    // background, drawn at about a third of its size, holds a ninth of its pixels); drawn larger
    // afterwards, it is decoded again whole, once, on a thread of its own, and uploaded a few
    // rows each time it is drawn (about a frame's worth of copying), the smaller pixels drawn
    // until the whole ones are in: no frame waits for the decoding or the upload. The whole
    // picture is the same picture (its revision stays); what was drawn of it before shows fewer
    // of its pixels, and getDetailGeneration() tells that it should be drawn afresh.
    void showAtScale(float scale);
    // Counts the pictures that came to hold more of their pixels.
    static uint64_t getDetailGeneration();
    // The picture's eighths the pixels held amount to (8: all of them).
    int getHeldEighths() const { return _heldEighths; }
    // The whole picture is being decoded or uploaded.
    bool isLoadingWhole() const { return _wholeLoad != nullptr; }
    // Waits until the whole picture under way is decoded; its upload goes on as it is drawn.
    void waitForWholeDecoding();

    // Another value whenever the picture changes, and unlike any other texture's: two draws of a
    // texture at one revision show the same picture (held at one size, the same pixels).
    uint64_t getRevision() const { return _revision; }
    // The pixels were changed by drawing into the texture (a render target).
    void markContentChanged();

    // Replaces the pixels (straight RGBA, same size), e.g. a video frame.
    void updatePixels(const uint8_t* rgba);
    void setLinearFilter(bool linear);

private:
    Texture2D() = default;
    ~Texture2D() override;
    void ensureLoaded() const {
        if (_deferred) const_cast<Texture2D*>(this)->loadDeferred();
    }
    void loadDeferred();
    bool loadFile(int eighths);
    struct WholeLoad;
    void startWholeLoad();
    void continueWholeLoad();
    bool beginUpload(int width, int height);
    bool uploadEmpty(int width, int height);
    bool uploadRgb(const Image& image);
    bool uploadImage(Image& image);
    bool uploadStraightRgba(const uint8_t* rgba, int width, int height);
    void setPictureFacts(bool opaque, const Rect& heldBounds);

    uint32_t _name = 0;
    int _width = 0, _height = 0;          // the picture
    int _heldWidth = 0, _heldHeight = 0;  // the pixels held
    int _heldEighths = 8;
    int _wantedEighths = 0;  // asked for before a deferred JPEG is loaded; 0: not asked
    bool _scalable = false;  // a JPEG file, which can be decoded smaller
    bool _opaque = false;
    bool _deferred = false;
    Rect _opaqueBounds;
    std::string _path;
    uint64_t _revision = 0;
    std::unique_ptr<WholeLoad> _wholeLoad;
};

}  // namespace engine
