#include "engine/render/GLView.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/image/Image.h"

namespace engine {

namespace {
GLContextAttrs contextAttrs;
}

struct GLView::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs = attrs; }
const GLContextAttrs& GLView::getGLContextAttrs() { return contextAttrs; }

std::unique_ptr<GLView> GLView::create(const std::string& title, int width, int height, bool resizable) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("GLView: no video: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, contextAttrs.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, contextAttrs.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, contextAttrs.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, contextAttrs.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, contextAttrs.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, contextAttrs.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, contextAttrs.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, contextAttrs.multisamplingCount);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, flags);
    if (!window) {
        log("GLView: no window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        log("GLView: no GL ES 2 context: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);
    std::unique_ptr<GLView> view(new GLView());
    view->_impl = std::make_unique<Impl>();
    view->_impl->window = window;
    view->_impl->context = context;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    view->_size = Size(float(w), float(h));
    const char* driver = SDL_GetCurrentVideoDriver();
    view->_offscreen = driver && std::strcmp(driver, "offscreen") == 0;
    glDisable(GL_DEPTH_TEST);
    return view;
}

GLView::~GLView() {
    if (!_impl) return;
    SDL_GL_DeleteContext(_impl->context);
    SDL_DestroyWindow(_impl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void GLView::makeCurrent() { SDL_GL_MakeCurrent(_impl->window, _impl->context); }

// A window's swap hands the frame to the driver. The offscreen driver's surface is a pbuffer whose
// swap does not, and Mesa's rasteriser would keep a growing backlog of frames, with the vertex
// data and the deleted textures they draw; the flush hands each frame over as a swap would.
void GLView::swapBuffers() {
    glFlush();
    SDL_GL_SwapWindow(_impl->window);
}

bool GLView::pollEvent(ViewEvent& event) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        event = ViewEvent();
        int w = 1, h = 1;
        SDL_GetWindowSize(_impl->window, &w, &h);
        switch (e.type) {
            case SDL_QUIT: event.type = ViewEvent::Type::Quit; return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                event.type = e.type == SDL_MOUSEBUTTONDOWN ? ViewEvent::Type::PointerDown : ViewEvent::Type::PointerUp;
                event.x = float(e.button.x) * _size.width / float(w);
                event.y = float(e.button.y) * _size.height / float(h);
                return true;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                event.type = ViewEvent::Type::PointerMove;
                event.x = float(e.motion.x) * _size.width / float(w);
                event.y = float(e.motion.y) * _size.height / float(h);
                return true;
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                event.type = ViewEvent::Type::Wheel;
                event.x = float(mx) * _size.width / float(w);
                event.y = float(my) * _size.height / float(h);
                event.wheel = float(e.wheel.y);
                return true;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                event.type = e.type == SDL_FINGERDOWN ? ViewEvent::Type::PointerDown
                             : e.type == SDL_FINGERUP ? ViewEvent::Type::PointerUp
                                                      : ViewEvent::Type::PointerMove;
                event.pointer = 1 + int(e.tfinger.fingerId % 1000);
                event.x = e.tfinger.x * _size.width;
                event.y = e.tfinger.y * _size.height;
                return true;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    event.type = ViewEvent::Type::Minimized;
                    return true;
                }
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    event.type = ViewEvent::Type::Restored;
                    return true;
                }
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int dw = 0, dh = 0;
                    SDL_GL_GetDrawableSize(_impl->window, &dw, &dh);
                    _size = Size(float(dw), float(dh));
                    event.type = ViewEvent::Type::Resized;
                    return true;
                }
                break;
            default: break;
        }
    }
    return false;
}

Image GLView::readPixels() const {
    Image image;
    int w = int(_size.width), h = int(_size.height);
    image.width = w;
    image.height = h;
    std::vector<uint8_t> bottomUp(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(&image.rgba[size_t(y) * row], &bottomUp[size_t(h - 1 - y) * row], row);
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace engine
