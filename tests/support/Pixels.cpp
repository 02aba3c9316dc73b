/*
 * Compares colours and whole pictures for the tests and reports differences as GoogleTest
 * failures. Pictures are walked as rows of four bytes a pixel, and the comparisons look at red,
 * green and blue but not alpha. expectLikeReference shrinks the shot, then either stores it or
 * counts the pixels that are too far from the stored one. expectSamePixels compares two shots at
 * full size and remembers the first difference. Both save their pictures through the harness only
 * when they fail.
 */
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "park/HueManger.h"
#include "support/Harness.h"

namespace testing_support {

int colourDistance(const engine::Color4B& a, const engine::Color4B& b) {
    // The byte channels widen to int before subtracting, so a negative difference is kept for abs.
    // (10, 20, 30) against (12, 15, 30) gives 5.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// out_j = sum_i in_i * M[i][j], as the shader multiplies.
engine::Color4B hueTurned(const engine::Color4B& colour, float degrees) {
    HueManger::Matrix3 m;
    // Degrees become radians here.
    HueManger::hueMatrix(m, degrees * 3.14159265358979f / 180);
    const float rgb[3] = {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f};
    uint8_t out[3];
    for (int j = 0; j < 3; ++j) {
        const float v = rgb[0] * m[0][j] + rgb[1] * m[1][j] + rgb[2] * m[2][j];
        // Clamped before scaling, as a turned colour can leave 0 to 1 and would wrap around in a
        // byte. Rounds to nearest: 0.5 becomes 127.5 and then 128.
        out[j] = uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    }
    return engine::Color4B(out[0], out[1], out[2], 255);
}

int blackEdgePixels(const engine::Image& shot) {
    int black = 0;
    auto visit = [&](int x, int y) {
        const uint8_t* p = &shot.rgba[(size_t(y) * size_t(shot.width) + size_t(x)) * 4];
        // Adds 1 only for exact black; a pixel of (1, 0, 0) does not count.
        black += p[0] == 0 && p[1] == 0 && p[2] == 0;
    };
    for (int x = 0; x < shot.width; ++x) {
        visit(x, 0);
        visit(x, shot.height - 1);
    }
    for (int y = 0; y < shot.height; ++y) {
        visit(0, y);
        visit(shot.width - 1, y);
    }
    return black;
}

namespace {

// A difference of 48 still passes, 49 counts as differing.
constexpr int kReferenceTolerance = 48;
// A share of the shrunk picture: 1024 x 768 shrunk by 4 has 49152 pixels, of which 491 may differ.
constexpr double kReferenceShareAllowed = 0.01;

// Each pixel the mean of a square of `times` x `times`.
engine::Image shrunk(const engine::Image& image, int times) {
    if (times <= 1) return image;
    engine::Image small;
    // Whole squares only: a width of 1023 shrunk by 4 gives 255, and the last three columns are
    // left out.
    small.width = image.width / times;
    small.height = image.height / times;
    small.rgba.resize(size_t(small.width) * size_t(small.height) * 4);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            for (int channel = 0; channel < 4; ++channel) {
                // Summed as int, since a square's total does not fit a byte: 16 white pixels make
                // 4080. The division below drops the fraction.
                int sum = 0;
                for (int dy = 0; dy < times; ++dy)
                    for (int dx = 0; dx < times; ++dx)
                        sum += image.rgba[(size_t(y * times + dy) * size_t(image.width) + size_t(x * times + dx)) * 4 +
                                          size_t(channel)];
                small.rgba[(size_t(y) * size_t(small.width) + size_t(x)) * 4 + size_t(channel)] =
                    uint8_t(sum / (times * times));
            }
    return small;
}

}  // namespace

void expectLikeReference(const Harness& harness, const engine::Image& shot, const std::string& name, int shrink) {
    // The reference is stored and compared in this shrunk size, so changing a test's `shrink`
    // calls for a new reference.
    const engine::Image actual = shrunk(shot, shrink);
    const std::string file = std::string(VERDALO_SOURCE_DIR "/tests/reference/") + name + ".png";
    const char* write = std::getenv("VERDALO_WRITE_REFERENCES");
    // Only the exact value 1 writes; any other value, or none, compares.
    if (write && std::string(write) == "1") {
        EXPECT_TRUE(engine::savePng(actual, file)) << file;
        return;
    }
    const engine::Image expected = engine::loadImageFile(file);
    // Pictures of different sizes cannot be matched pixel by pixel, so then every pixel counts as
    // differing. A missing reference fails the same way.
    size_t differing = 0;
    if (expected.width == actual.width && expected.height == actual.height)
        for (size_t i = 0, j = 0; i < actual.rgba.size(); i += 4, j += size_t(expected.channels)) {
            // The shot has four bytes a pixel while the reference steps by its own channel count,
            // so a file without alpha can be compared too. Alpha is set to 255 on both sides.
            const engine::Color4B a(actual.rgba[i], actual.rgba[i + 1], actual.rgba[i + 2], 255);
            const engine::Color4B e(expected.rgba[j], expected.rgba[j + 1], expected.rgba[j + 2], 255);
            differing += colourDistance(a, e) > kReferenceTolerance;
        }
    else
        differing = actual.rgba.size() / 4;
    // An empty shot counts as wholly different, which also avoids dividing by zero.
    const double share = actual.rgba.empty() ? 1.0 : double(differing) / double(actual.rgba.size() / 4);
    if (share <= kReferenceShareAllowed) return;
    // The expected picture is saved only if one was loaded; the shot is saved in either case.
    ADD_FAILURE() << name << ": " << share * 100 << "% of the pixels differ from the reference " << file
                  << (expected.empty() ? " (none kept)" : "") << "; pictures: "
                  << (expected.empty() ? std::string() : harness.saveForInspection(expected, name + "_expected") + ", ")
                  << harness.saveForInspection(actual, name + "_actual");
}

void expectSamePixels(const Harness& harness, const engine::Image& a, const engine::Image& b, const std::string& name,
                      const std::string& aWay, const std::string& bWay, int tolerance) {
    // These return on a mismatch, before the loop uses one index for both buffers.
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        if (std::abs(a.rgba[i] - b.rgba[i]) <= tolerance && std::abs(a.rgba[i + 1] - b.rgba[i + 1]) <= tolerance &&
            std::abs(a.rgba[i + 2] - b.rgba[i + 2]) <= tolerance)
            continue;
        // The old count is tested, so `first` is set once, as a pixel number rather than a byte
        // offset.
        if (differing++ == 0) first = i / 4;
    }
    if (differing == 0) return;
    // Back from pixel number to column and row: 2050 in a picture 1024 wide is x 2, y 2.
    const size_t x = first % size_t(a.width), y = first / size_t(a.width);
    const uint8_t* p = &a.rgba[first * 4];
    const uint8_t* q = &b.rgba[first * 4];
    ADD_FAILURE() << name << ": " << differing << " pixels differ by more than " << tolerance << "; the first at (" << x
                  << ", " << y << ") from the top left: " << aWay << " (" << int(p[0]) << ", " << int(p[1]) << ", "
                  << int(p[2]) << "), " << bWay << " (" << int(q[0]) << ", " << int(q[1]) << ", " << int(q[2])
                  << "); pictures: " << harness.saveForInspection(a, name + "_" + aWay) << ", "
                  << harness.saveForInspection(b, name + "_" + bWay);
}

}  // namespace testing_support
