// The label font "FRAHV.TTF" is a real TrueType font that renders the loading label, and its
// licence ships beside it.

#include <fstream>
#include <iterator>
#include <string>

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "assets/AssetFiles.h"

namespace {

TEST(LabelFont, OpensAsAHeavySansAndRendersTheLoadingLabel) {
    // SDL_ttf must be initialised before a font can be opened.
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    TTF_Font* font = TTF_OpenFont((asset_files::resourcesDir() + "/FRAHV.TTF").c_str(), 50);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    // The names come from the font's own tables, so a different font under the same file name
    // fails here.
    EXPECT_STREQ(TTF_FontFaceFamilyName(font), "Lato");
    EXPECT_STREQ(TTF_FontFaceStyleName(font), "Heavy");
    SDL_Surface* label = TTF_RenderUTF8_Blended(font, "Loading...", SDL_Color{255, 39, 69, 255});
    ASSERT_NE(label, nullptr) << TTF_GetError();
    // Wider than tall shows that the text came out as a line; the minimum height goes with the 50
    // points asked for above.
    EXPECT_GT(label->w, label->h);
    EXPECT_GE(label->h, 40);
    SDL_FreeSurface(label);
    TTF_CloseFont(font);
    TTF_Quit();
}

TEST(LabelFont, LicenceShipsBesideIt) {
    std::ifstream licence(asset_files::resourcesDir() + "/FRAHV-LICENSE.txt");
    // A missing file reads as empty text, so both searches below then fail.
    const std::string text(std::istreambuf_iterator<char>(licence), {});
    EXPECT_NE(text.find("OFL-1.1"), std::string::npos);
    EXPECT_NE(text.find("Open Font License"), std::string::npos);
}

}  // namespace
