#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

struct PixelFacts {
    bool opaque = true;
    int minX, minY, maxX, maxY;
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

std::vector<uint8_t> premultiplied(const uint8_t* rgba, size_t pixels) {
    std::vector<uint8_t> out(rgba, rgba + pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        uint8_t* p = &out[i * 4];
        unsigned a = p[3];
        if (a == 255) continue;
        p[0] = uint8_t((p[0] * a + 127) / 255);
        p[1] = uint8_t((p[1] * a + 127) / 255);
        p[2] = uint8_t((p[2] * a + 127) / 255);
    }
    return out;
}

}  // namespace

Texture2D* Texture2D::createWithImage(const Image& image, const std::string& name) {
    if (image.empty()) return nullptr;
    return createWithRGBA(image.rgba.data(), image.width, image.height, name);
}

Texture2D* Texture2D::createFromFile(const std::string& path) {
    int width = 0, height = 0;
    if (!probeImageSize(path, width, height)) return nullptr;
    auto* texture = new Texture2D();
    texture->_path = path;
    texture->_width = width;
    texture->_height = height;
    texture->_deferred = true;
    texture->autorelease();
    return texture;
}

void Texture2D::loadDeferred() {
    _deferred = false;
    Image image = loadImageFile(_path);
    if (image.empty() && FileUtils::getInstance()->repairFile(_path)) image = loadImageFile(_path);
    if (image.empty()) return;
    if (image.width != _width || image.height != _height) {
        log("Texture: \"%s\" changed its size while the game ran", _path.c_str());
        return;
    }
    upload(image.rgba.data(), image.width, image.height);
}

Texture2D* Texture2D::createWithRGBA(const uint8_t* rgba, int width, int height, const std::string& name) {
    auto* texture = new Texture2D();
    texture->_path = name;
    if (!texture->upload(rgba, width, height)) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createEmpty(int width, int height) {
    auto* texture = new Texture2D();
    if (!texture->upload(nullptr, width, height)) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool Texture2D::upload(const uint8_t* rgba, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    _width = width;
    _height = height;
    glGenTextures(1, &_name);
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (rgba) {
        PixelFacts facts = examine(rgba, width, height);
        _opaque = facts.opaque;
        _opaqueBounds = facts.maxX < 0 ? Rect() : Rect(float(facts.minX), float(facts.minY),
                                                      float(facts.maxX - facts.minX + 1),
                                                      float(facts.maxY - facts.minY + 1));
        std::vector<uint8_t> pixels = premultiplied(rgba, size_t(width) * size_t(height));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    } else {
        _opaque = false;
        _opaqueBounds = Rect(0, 0, float(width), float(height));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    return glGetError() == GL_NO_ERROR;
}

void Texture2D::updatePixels(const uint8_t* rgba) {
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void Texture2D::setLinearFilter(bool linear) {
    glBindTexture(GL_TEXTURE_2D, _name);
    GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

Texture2D::~Texture2D() {
    if (_name) glDeleteTextures(1, &_name);
}

}  // namespace engine
