/*
 * Finds a picture's size by reading a few header bytes, with no pixels decoded. The file is tried
 * as a PNG first, then from its start again as a JPEG, and both results pass the same range check
 * at the end.
 */
#include "engine/image/Image.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/RegularFile.h"

namespace engine {

namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t bigEndian16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// The 24 bytes are the signature (8), the chunk's length (4) and type (4), then width and height
// (4 each).
bool probePng(FILE* file, int& width, int& height) {
    uint8_t header[24];
    if (std::fread(header, 1, sizeof(header), file) != sizeof(header)) return false;
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(header, signature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) return false;
    width = int(bigEndian32(header + 16));
    height = int(bigEndian32(header + 20));
    return true;
}

// Walks the JPEG markers up to the first start-of-frame, which holds the picture's size.
bool probeJpeg(FILE* file, int& width, int& height) {
    uint8_t soi[2];
    if (std::fread(soi, 1, 2, file) != 2 || soi[0] != 0xFF || soi[1] != 0xD8) return false;
    for (int markers = 0; markers < 1000; ++markers) {
        uint8_t marker[2];
        if (std::fread(marker, 1, 2, file) != 2 || marker[0] != 0xFF) return false;
        uint8_t code = marker[1];
        // Any number of 0xFF fill bytes may stand before a marker's code.
        while (code == 0xFF)
            if (std::fread(&code, 1, 1, file) != 1) return false;
        // These markers stand alone with no length field, so reading one would swallow the next
        // marker.
        if (code == 0xD8 || (code >= 0xD0 && code <= 0xD7) || code == 0x01) continue;
        uint8_t lengthBytes[2];
        if (std::fread(lengthBytes, 1, 2, file) != 2) return false;
        uint16_t length = bigEndian16(lengthBytes);
        if (length < 2) return false;
        // C4, C8 and CC lie in the frame range but carry no picture size.
        bool startOfFrame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (startOfFrame) {
            uint8_t frame[5];
            if (std::fread(frame, 1, 5, file) != 5) return false;
            height = bigEndian16(frame + 1);
            width = bigEndian16(frame + 3);
            return true;
        }
        // The length counts its own two bytes, already read: a length of 16 skips 14 more.
        if (std::fseek(file, length - 2, SEEK_CUR) != 0) return false;
    }
    return false;
}

}  // namespace

bool probeImageSize(const std::string& path, int& width, int& height) {
    FILE* file = openRegularFile(path);
    if (!file) return false;
    bool found = probePng(file, width, height);
    if (!found) {
        std::rewind(file);
        found = probeJpeg(file, width, height);
    }
    std::fclose(file);
    // The outputs may already be set when this returns false, so callers must not use them then.
    return found && width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

}  // namespace engine
