#pragma once
// Files the widget tests make for themselves: plain one-colour pictures and a short clip in a
// folder that file lookup searches first. Create it after the harness (the harness resets file
// lookup).

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "support/common/TempDir.h"

namespace ui_test {

class TestFiles {
public:
    TestFiles() {
        auto* files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        paths.insert(paths.begin(), _dir.path());
        files->setSearchPaths(paths);
    }

    // Writes NAME.png of one colour and returns the file name to load it by.
    std::string picture(const std::string& name, int width, int height, engine::Color4B colour) const {
        engine::Image image;
        image.width = width;
        image.height = height;
        image.rgba.resize(size_t(width) * size_t(height) * 4);
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            image.rgba[i] = colour.r;
            image.rgba[i + 1] = colour.g;
            image.rgba[i + 2] = colour.b;
            image.rgba[i + 3] = colour.a;
        }
        engine::savePng(image, _dir.file(name + ".png"));
        return name + ".png";
    }

    std::string path(const std::string& name) const { return _dir.file(name); }

    // Writes a one-second H.264 + AAC clip at 25 pictures a second with the ffmpeg tool: 320 x 240
    // of kClipColour, and a 440 Hz tone. False when the tool failed.
    bool clip(const std::string& name) const {
        const std::string command =
            "ffmpeg -v error -y -f lavfi -i color=c=0x3366cc:duration=1:size=320x240:rate=25 "
            "-f lavfi -i sine=frequency=440:duration=1 -c:v libx264 -preset veryfast -pix_fmt yuv420p "
            "-c:a aac -shortest '" +
            path(name) + "'";
        return std::system(command.c_str()) == 0;
    }
    static constexpr engine::Color4B kClipColour{0x33, 0x66, 0xcc, 255};

private:
    testing_support::TempDir _dir;
};

inline bool sameColour(engine::Color4B a, engine::Color4B b, int tolerance = 8) {
    auto near = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

}  // namespace ui_test
