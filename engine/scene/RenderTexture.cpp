/*
 * Draws nodes into a texture through a framebuffer object and can read the result back as an
 * image. begin() and end() bracket a renderer group and only queue commands; the GL work happens
 * in onBegin() and onEnd() once the renderer reaches them. onBegin() saves the framebuffer,
 * viewport and projection in the object and onEnd() puts them back, so begin/end pairs of one
 * target must not be nested.
 */
#include "engine/scene/RenderTexture.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    return createWith(new RenderTexture(), &RenderTexture::initWithSize, width, height);
}

bool RenderTexture::initWithSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    _width = width;
    _height = height;
    _texture = Texture2D::createEmpty(width, height);
    if (!_texture) return false;
    GLint previous = 0;
    // The binding in force is put back below, so creating a target in the middle of other drawing
    // doesn't redirect it. It is queried rather than taken as 0, because the window's framebuffer
    // has another name on some platforms, such as iOS.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (!complete) log("RenderTexture: %d x %d target is incomplete", width, height);
    setContentSize(Size(float(width), float(height)));
    return complete;
}

RenderTexture::~RenderTexture() {
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
}

// Only stores the mapping; onBegin() reads it when the queued command runs, so a call made between
// begin() and rendering still affects that pass.
void RenderTexture::setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport) {
    _virtualViewport = true;
    _rtBegin = rtBegin;
    _fullRect = fullRect;
    _fullViewport = fullViewport;
}

void RenderTexture::begin() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->pushGroup(_globalZOrder);
    // Each command keeps the target alive until it has run.
    renderer->addCustomCommand(_globalZOrder, [self = RefPtr<RenderTexture>(this)] { self->onBegin(); });
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // Queued after the command of begin(), so the target is bound by then and the window keeps its
    // pixels. glClear ignores the viewport and covers the whole target even with a virtual one.
    Director::getInstance()->getRenderer()->addCustomCommand(_globalZOrder, [r, g, b, a] {
        glClearColor(r, g, b, a);
        glClear(GL_COLOR_BUFFER_BIT);
    });
}

void RenderTexture::end() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    // Added before popGroup(), so that restoring the state is the last command inside the group.
    renderer->addCustomCommand(_globalZOrder, [self = RefPtr<RenderTexture>(this)] { self->onEnd(); });
    renderer->popGroup();
}

void RenderTexture::onBegin() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFramebuffer);
    glGetIntegerv(GL_VIEWPORT, _oldViewport);
    _oldProjection = renderer->getProjection();
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    if (_virtualViewport) {
        // Pixels per point; an empty rectangle gives 1 instead of a division by zero. With 400
        // points shown on 800 pixels the ratio is 2, and an rtBegin.x of 100 with the rectangle at
        // 0 gives x = -200, which puts window point 100 on pixel 0.
        float ratioX = _fullRect.size.width > 0 ? _fullViewport.size.width / _fullRect.size.width : 1;
        float ratioY = _fullRect.size.height > 0 ? _fullViewport.size.height / _fullRect.size.height : 1;
        GLint x = GLint((_fullRect.origin.x - _rtBegin.x) * ratioX);
        GLint y = GLint((_fullRect.origin.y - _rtBegin.y) * ratioY);
        glViewport(x, y, GLsizei(_fullViewport.size.width), GLsizei(_fullViewport.size.height));
    } else {
        glViewport(0, 0, _width, _height);
    }
    if (!_keepMatrix) renderer->setProjection(Mat4::orthographic(0, float(_width), 0, float(_height), -1024, 1024));
}

void RenderTexture::onEnd() {
    _texture->markContentChanged();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_oldFramebuffer));
    glViewport(_oldViewport[0], _oldViewport[1], _oldViewport[2], _oldViewport[3]);
    Director::getInstance()->getRenderer()->setProjection(_oldProjection);
}

Image RenderTexture::newImage() const {
    Image image;
    image.width = _width;
    image.height = _height;
    image.rgba.resize(size_t(_width) * size_t(_height) * 4);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> bottomUp(image.rgba.size());
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    size_t rowBytes = size_t(_width) * 4;
    // GL delivers the bottom row first: with a height of 3, image row 0 comes from buffer row 2.
    for (int y = 0; y < _height; ++y)
        std::copy_n(&bottomUp[size_t(_height - 1 - y) * rowBytes], rowBytes, &image.rgba[size_t(y) * rowBytes]);
    // The target holds premultiplied colours; a saved picture is opaque.
    for (size_t i = 0; i < image.rgba.size(); i += 4) image.rgba[i + 3] = 255;
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName, SaveCallback callback) {
    std::string path = FileUtils::getInstance()->getWritablePath() + fileName;
    RefPtr<RenderTexture> self(this);
    Director::getInstance()->performAfterFrame([self, path, callback] {
        Image image = self->newImage();
        bool written = saveJpeg(image, path);
        if (!written) log("RenderTexture: could not write \"%s\"", path.c_str());
        Director::getInstance()->performNextFrame([self, path, written, callback] {
            if (callback) callback(self.get(), path, written);
        });
    });
    // Says only that the save is queued; its outcome is known to the callback alone.
    return true;
}

}  // namespace engine
