#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Straight pixels are premultiplied this many bytes at a time on their way up.
constexpr size_t kUploadChunkBytes = 256 * 1024;
// A picture decoded again on its thread goes up this many bytes each time it is drawn.
constexpr size_t kRedecodedUploadBytesPerDraw = 4 * 1024 * 1024;
// The decoding thread's niceness (on Linux it is the thread's own).
constexpr int kDecoderNice = 10;
// A second: a JPEG drawn smaller only for a moment (a pinch under way) keeps its pixels.
constexpr int kFramesBeforeDecodingSmaller = 60;

uint64_t nextRevision() {
    static uint64_t revisions = 0;
    return ++revisions;
}

uint64_t detailGeneration = 0;

struct PixelFacts {
    bool opaque = true;
    int minX, minY, maxX, maxY;
    Rect bounds() const {
        return maxX < 0 ? Rect() : Rect(float(minX), float(minY), float(maxX - minX + 1), float(maxY - minY + 1));
    }
};

PixelFacts examine(const uint8_t* rgba, int width, int height) {
    PixelFacts facts{true, width, height, -1, -1};
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            uint8_t a = row[x * 4 + 3];
            if (a != 255) facts.opaque = false;
            if (a == 0) continue;
            if (x < facts.minX) facts.minX = x;
            if (x > facts.maxX) facts.maxX = x;
            if (y < facts.minY) facts.minY = y;
            if (y > facts.maxY) facts.maxY = y;
        }
    }
    return facts;
}

void premultiply(uint8_t* p, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        unsigned a = p[3];
        if (a == 255) continue;
        p[0] = uint8_t((p[0] * a + 127) / 255);
        p[1] = uint8_t((p[1] * a + 127) / 255);
        p[2] = uint8_t((p[2] * a + 127) / 255);
    }
}

// RGBA to RGB within the same buffer, front to back.
void dropAlpha(uint8_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        pixels[i * 3] = pixels[i * 4];
        pixels[i * 3 + 1] = pixels[i * 4 + 1];
        pixels[i * 3 + 2] = pixels[i * 4 + 2];
    }
}

// Every pixel equals the one after it, so all equal the first: one comparison that stops where
// a picture first changes colour, which is near its top for nearly every picture.
bool isOneColour(const Image& image) {
    const size_t pixelBytes = size_t(image.channels);
    return std::memcmp(image.rgba.data(), image.rgba.data() + pixelBytes, image.rgba.size() - pixelBytes) == 0;
}

// Held at `fewer` eighths instead of `held`, a picture takes a third fewer pixels or more.
bool takesAThirdFewerPixels(int fewer, int held) { return fewer * fewer * 3 <= held * held * 2; }

// libjpeg's scaled decoding rounds each side up.
int heldSide(int side, int eighths) { return (side * eighths + 7) / 8; }

// A decoded picture made ready for its upload, in place: premultiplied, or made RGB when opaque;
// a picture of one colour (a dimming layer, a blank frame) becomes one texel of it, which a
// linear, edge-clamped sampler returns at every point of the picture.
struct Prepared {
    GLenum format = GL_RGBA;
    bool opaque = true;
    Rect bounds;  // in the pixels held
};

Prepared prepareForUpload(Image& image) {
    if (isOneColour(image)) {
        image.width = image.height = 1;
        image.rgba.resize(size_t(image.channels));
    }
    const size_t pixels = size_t(image.width) * size_t(image.height);
    PixelFacts facts{true, 0, 0, image.width - 1, image.height - 1};
    if (image.channels == 4) {
        facts = examine(image.rgba.data(), image.width, image.height);
        if (facts.opaque)
            dropAlpha(image.rgba.data(), pixels);
        else
            premultiply(image.rgba.data(), pixels);
    }
    return Prepared{facts.opaque ? GLenum(GL_RGB) : GLenum(GL_RGBA), facts.opaque, facts.bounds()};
}

size_t bytesPerPixel(GLenum format) { return format == GL_RGB ? 3 : 4; }

}  // namespace

struct Texture2D::Redecode {
    int eighths = 8;
    std::thread decoder;
    std::atomic<bool> decoded{false};
    Image image;
    Prepared prepared;
    uint32_t name = 0;
    int rowsUp = 0;
};

Texture2D* Texture2D::createWithImage(const Image& image, const std::string& name) {
    if (image.empty()) return nullptr;
    if (image.channels == 4) return createWithRGBA(image.rgba.data(), image.width, image.height, name);
    auto* texture = new Texture2D();
    texture->_path = name;
    return createWith(texture, &Texture2D::uploadRgb, image);
}

Texture2D* Texture2D::createFromFile(const std::string& path) {
    int width = 0, height = 0;
    if (!probeImageSize(path, width, height)) return nullptr;
    Texture2D* texture = createWith(new Texture2D());
    texture->_path = path;
    texture->_width = texture->_heldWidth = width;
    texture->_height = texture->_heldHeight = height;
    texture->_deferred = true;
    texture->_fromFile = true;
    texture->_scalable = isJpegFile(path);
    texture->_revision = nextRevision();
    return texture;
}

void Texture2D::loadDeferred() {
    _deferred = false;
    const uint64_t revision = _revision;
    // Pixels let go and decoded again at the same eighths are the very pixels drawn before.
    if (loadFile(_scalable && _wantedEighths > 0 ? _wantedEighths : 8) && _heldEighths == _eighthsLetGo)
        _revision = revision;
    _eighthsLetGo = 0;
}

bool Texture2D::loadFile(int eighths) {
    const DecodeOptions options{true, eighths};
    Image image = loadImageFile(_path, options);
    if (image.empty() && FileUtils::getInstance()->repairFile(_path)) image = loadImageFile(_path, options);
    if (image.empty()) return false;
    if (!_scalable) eighths = 8;
    if (image.width != heldSide(_width, eighths) || image.height != heldSide(_height, eighths)) {
        log("Texture: \"%s\" changed its size while the game ran", _path.c_str());
        return false;
    }
    _heldEighths = eighths;
    return uploadImage(image);
}

void Texture2D::showAtScale(float scale) {
    if (!_scalable) return;
    const int needed = std::clamp(int(std::ceil(scale * 8 - 1e-3f)), 1, 8);
    _neededInFrame = std::max(_neededInFrame, needed);
    if (_deferred) {
        _wantedEighths = std::max(_wantedEighths, needed);
        return;
    }
    if (_redecode)
        continueRedecode();
    else if (needed > _heldEighths)
        startRedecode(needed);
}

bool Texture2D::closeFrame() {
    const bool shown = std::exchange(_shown, false);
    const int needed = std::exchange(_neededInFrame, 0);
    // Counted while the drawings need the same eighths: a zoom under way decodes nothing.
    const bool sameNeed = needed == std::exchange(_neededBefore, needed);
    if (!shown || !_scalable || _deferred || _redecode || !sameNeed || !takesAThirdFewerPixels(needed, _heldEighths)) {
        _framesHeldLarger = 0;
    } else if (++_framesHeldLarger >= kFramesBeforeDecodingSmaller) {
        _framesHeldLarger = 0;
        startRedecode(needed);
    }
    return shown;
}

void Texture2D::letGoOfPixels() {
    if (!_fromFile || _deferred) return;
    dropRedecode();
    if (_name) glDeleteTextures(1, &_name);
    _name = 0;
    _eighthsLetGo = _heldEighths;
    _heldWidth = _width;
    _heldHeight = _height;
    _heldEighths = 8;
    _wantedEighths = 0;
    _framesHeldLarger = 0;
    _deferred = true;
}

void Texture2D::startRedecode(int eighths) {
    _redecode = std::make_unique<Redecode>();
    Redecode* load = _redecode.get();
    load->eighths = eighths;
    load->decoder = std::thread([load, path = _path] {
        // Behind the frames: where cores are few, the rasteriser's threads go first.
        setpriority(PRIO_PROCESS, 0, kDecoderNice);
        load->image = loadImageFile(path, DecodeOptions{true, load->eighths});
        if (!load->image.empty()) load->prepared = prepareForUpload(load->image);
        load->decoded = true;
    });
}

void Texture2D::waitForRedecoding() {
    if (_redecode && _redecode->decoder.joinable()) _redecode->decoder.join();
}

void Texture2D::dropRedecode() {
    if (!_redecode) return;
    waitForRedecoding();
    if (_redecode->name) glDeleteTextures(1, &_redecode->name);
    _redecode.reset();
}

// Rows go up into a texture of their own, which takes the place of the held one once full.
void Texture2D::continueRedecode() {
    Redecode& load = *_redecode;
    if (!load.decoded) return;
    if (load.decoder.joinable()) load.decoder.join();
    Image& image = load.image;
    const int eighths = load.eighths;
    const bool oneTexel = image.width == 1 && image.height == 1;
    if (image.empty() ||
        (!oneTexel && (image.width != heldSide(_width, eighths) || image.height != heldSide(_height, eighths)))) {
        // Unreadable now, or changed: the file's own checks and repair, on this frame. A file that
        // still gives no such picture (its line logged) keeps the pixels held, untried again.
        dropRedecode();
        if (!loadFile(eighths)) _scalable = false;
        return;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = load.prepared.format;
    if (!load.name) {
        glGenTextures(1, &load.name);
        glBindTexture(GL_TEXTURE_2D, load.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), image.width, image.height, 0, format, GL_UNSIGNED_BYTE, nullptr);
        return;  // the rows from the next drawing on
    }
    const size_t rowBytes = size_t(image.width) * bytesPerPixel(format);
    const int rows =
        std::min(image.height - load.rowsUp, int(std::max<size_t>(1, kRedecodedUploadBytesPerDraw / rowBytes)));
    glBindTexture(GL_TEXTURE_2D, load.name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, load.rowsUp, image.width, rows, format, GL_UNSIGNED_BYTE,
                    image.rgba.data() + size_t(load.rowsUp) * rowBytes);
    load.rowsUp += rows;
    if (load.rowsUp < image.height) return;
    if (_name) glDeleteTextures(1, &_name);
    _name = load.name;
    _heldWidth = image.width;
    _heldHeight = image.height;
    _heldEighths = eighths;
    ++detailGeneration;
    setPictureFacts(load.prepared.opaque, load.prepared.bounds);
    _redecode.reset();
}

uint64_t Texture2D::getDetailGeneration() { return detailGeneration; }

Texture2D* Texture2D::createWithRGBA(const uint8_t* rgba, int width, int height, const std::string& name) {
    auto* texture = new Texture2D();
    texture->_path = name;
    return createWith(texture, &Texture2D::uploadStraightRgba, rgba, width, height);
}

Texture2D* Texture2D::createEmpty(int width, int height) {
    return createWith(new Texture2D(), &Texture2D::uploadEmpty, width, height);
}

// A GL name bound with the texture's filters, for pixels of the given size; the picture's size
// stays what it is once set.
bool Texture2D::beginUpload(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (_width == 0) _width = width, _height = height;
    _heldWidth = width;
    _heldHeight = height;
    _revision = nextRevision();
    if (!_name) glGenTextures(1, &_name);
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

bool Texture2D::uploadEmpty(int width, int height) {
    if (!beginUpload(width, height)) return false;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    setPictureFacts(false, Rect(0, 0, float(width), float(height)));
    return glGetError() == GL_NO_ERROR;
}

bool Texture2D::uploadRgb(const Image& image) {
    if (!beginUpload(image.width, image.height)) return false;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, image.width, image.height, 0, GL_RGB, GL_UNSIGNED_BYTE, image.rgba.data());
    setPictureFacts(true, Rect(0, 0, float(image.width), float(image.height)));
    return glGetError() == GL_NO_ERROR;
}

// The decoded picture is changed in place on its way up (see prepareForUpload).
bool Texture2D::uploadImage(Image& image) {
    const Prepared prepared = prepareForUpload(image);
    if (!beginUpload(image.width, image.height)) return false;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(prepared.format), image.width, image.height, 0, prepared.format,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    setPictureFacts(prepared.opaque, prepared.bounds);
    return glGetError() == GL_NO_ERROR;
}

// Pixels the texture does not own go up a few premultiplied rows at a time.
bool Texture2D::uploadStraightRgba(const uint8_t* rgba, int width, int height) {
    if (!beginUpload(width, height)) return false;
    PixelFacts facts = examine(rgba, width, height);
    const size_t rowBytes = size_t(width) * 4;
    if (facts.opaque) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        const int chunkRows = int(std::max<size_t>(1, kUploadChunkBytes / rowBytes));
        std::vector<uint8_t> chunk(size_t(std::min(chunkRows, height)) * rowBytes);
        for (int y = 0; y < height; y += chunkRows) {
            const int rows = std::min(chunkRows, height - y);
            std::copy_n(rgba + size_t(y) * rowBytes, size_t(rows) * rowBytes, chunk.data());
            premultiply(chunk.data(), size_t(rows) * size_t(width));
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, chunk.data());
        }
    }
    setPictureFacts(facts.opaque, facts.bounds());
    return glGetError() == GL_NO_ERROR;
}

// Bounds found on the pixels held, in the picture's pixels.
void Texture2D::setPictureFacts(bool opaque, const Rect& heldBounds) {
    _opaque = opaque;
    const float sx = float(_width) / float(_heldWidth), sy = float(_height) / float(_heldHeight);
    _opaqueBounds = Rect(heldBounds.origin.x * sx, heldBounds.origin.y * sy, heldBounds.size.width * sx,
                         heldBounds.size.height * sy);
}

void Texture2D::markContentChanged() { _revision = nextRevision(); }

void Texture2D::updatePixels(const uint8_t* rgba) {
    _revision = nextRevision();
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void Texture2D::setLinearFilter(bool linear) {
    _revision = nextRevision();
    glBindTexture(GL_TEXTURE_2D, _name);
    GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

Texture2D::~Texture2D() {
    dropRedecode();
    if (_name) glDeleteTextures(1, &_name);
}

}  // namespace engine
