// The video decoder behind a source that stalls: a clip reaches it through a named pipe, its first
// two seconds (blue) at once and its last second (red) only when the test sends it. The engine's
// side must not wait for the stuck worker: for ten seconds of frames, taking the due picture and
// asking whether the clip has ended return at once with nothing new (a frame used to wait up to
// two seconds here, so this test ran into its time limit). Then the rest arrives and the worker
// catches up.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "UiTestFiles.h"
#include "engine/ui/VideoDecoder.h"
#include "support/common/TempDir.h"

namespace {

using engine::ui::VideoDecoder;
using engine::ui::VideoStream;

constexpr double kFrame = 1.0 / 60;
const std::string kBuiltModule = VERDALO_VIDEO_MODULE_FOR_TESTS;
const engine::Color4B kBlue(0x33, 0x66, 0xcc, 255), kRed(0xcc, 0x33, 0x33, 255);

// One encoding cut in two transport-stream segments at 2 s; one after the other they are the clip.
bool makeSegments(const std::string& dir) {
    std::string command =
        "ffmpeg -v error -y -f lavfi -i 'color=c=0x3366cc:duration=2:size=64x48:rate=25[a];"
        "color=c=0xcc3333:duration=1:size=64x48:rate=25[b];[a][b]concat=n=2:v=1:a=0' "
        "-c:v libx264 -preset veryfast -tune zerolatency -pix_fmt yuv420p -force_key_frames 2 "
        "-f segment -segment_times 2 -segment_format mpegts '" +
        dir + "/part%d.ts'";
    return std::system(command.c_str()) == 0;
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

engine::Color4B firstPixel(const std::vector<uint8_t>& rgba) {
    return rgba.size() < 4 ? engine::Color4B() : engine::Color4B(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// Sends bytes into the pipe without blocking; the pipe's buffer holds the whole clip.
bool send(int fd, const std::string& bytes) { return write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()); }

TEST(VideoDecoderBehindAStalledSource, TheFramesGoOnWithTheLastPictureUntilTheRestArrives) {
    testing_support::TempDir dir;
    ASSERT_TRUE(makeSegments(dir.path())) << "the ffmpeg tool could not make the clip";
    const std::string head = contents(dir.file("part0.ts")), tail = contents(dir.file("part1.ts"));
    ASSERT_FALSE(head.empty());
    ASSERT_FALSE(tail.empty());
    ASSERT_LT(head.size() + tail.size(), size_t(64 * 1024)) << "more than a pipe's buffer";

    const std::string pipe = dir.file("clip.ts");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Read and write: the pipe opens without a reader, and a full one fails a write, not hangs it.
    int fd = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(send(fd, head));

    VideoDecoder::setModuleFile(kBuiltModule);
    VideoDecoder decoder(pipe);
    ASSERT_EQ(decoder.waitUntilOpened(), VideoDecoder::State::Open) << decoder.failure();
    VideoStream* stream = decoder.stream();
    EXPECT_EQ(stream->width(), 64);

    double clock = 0;
    std::vector<uint8_t> rgba;
    engine::Color4B shown;
    auto takeDue = [&] {
        if (!stream->takeDuePicture(clock, rgba)) return false;
        shown = firstPixel(rgba);
        stream->recycle(std::move(rgba));
        return true;
    };

    // The first 1.5 s play as on a display: each frame's picture is decoded before the frame.
    for (; clock < 1.5; clock += kFrame) {
        stream->waitForPictureAfter(clock);
        takeDue();
    }
    EXPECT_TRUE(ui_test::sameColour(shown, kBlue, 12));

    // The worker has used up what the pipe holds; ten seconds of frames go by without waiting.
    for (int frame = 0; frame < 600; ++frame, clock += kFrame) {
        if (takeDue()) {
            EXPECT_TRUE(ui_test::sameColour(shown, kBlue, 12)) << "at " << clock << " s";
        }
        EXPECT_FALSE(stream->isFinished(clock)) << "at " << clock << " s";
    }

    // The last second arrives and the pipe closes: the clock is long past it, so the newest
    // picture, red, is the one taken, and then the clip is over.
    ASSERT_TRUE(send(fd, tail));
    close(fd);
    while (!stream->isFinished(clock)) {
        stream->waitForPictureAfter(clock);
        takeDue();
    }
    EXPECT_TRUE(ui_test::sameColour(shown, kRed, 12));
}

// The decoding module is loaded when the first video opens; without it a video cannot play, and
// the reason names the module, until the host names one that loads.
TEST(VideoDecoderModule, AModuleThatCannotBeLoadedIsNamedAndAWorkingOneIsLoadedAfterIt) {
    testing_support::TempDir dir;
    ASSERT_TRUE(makeSegments(dir.path())) << "the ffmpeg tool could not make the clip";
    const std::string clip = dir.file("part0.ts");
    const std::string notAModule = dir.file("libverdalo-video.so");
    std::ofstream(notAModule) << "not a shared object";

    struct Case {
        const char* name;
        std::string file;
        const char* reason;
    } cases[] = {
        {"no module named", "", "no video module was named"},
        {"no such file", dir.file("missing/libverdalo-video.so"), "missing/libverdalo-video.so"},
        {"not a shared object", notAModule, "the video module cannot be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoDecoder::setModuleFile(c.file);
        VideoDecoder decoder(clip);
        EXPECT_EQ(decoder.waitUntilOpened(), VideoDecoder::State::Failed);
        EXPECT_EQ(decoder.stream(), nullptr);
        EXPECT_NE(decoder.failure().find(c.reason), std::string::npos) << decoder.failure();
    }

    VideoDecoder::setModuleFile(kBuiltModule);
    VideoDecoder decoder(clip);
    ASSERT_EQ(decoder.waitUntilOpened(), VideoDecoder::State::Open) << decoder.failure();
    EXPECT_EQ(decoder.stream()->width(), 64);
    EXPECT_EQ(decoder.stream()->height(), 48);
}

}  // namespace
