#pragma once
// An off-screen target. Between begin() and end() visited nodes draw into its texture; the
// commands run when the renderer renders (the frame's render, or an immediate render()).

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/scene/Node.h"

namespace engine {

struct Image;
class Texture2D;

class RenderTexture final : public Node {
public:
    static RenderTexture* create(int width, int height);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();

    // Keep the projection in force when drawing starts (instead of the texture's own).
    void setKeepMatrix(bool keep) { _keepMatrix = keep; }
    // Maps the window rectangle `fullRect` (points), shown on a `fullViewport` (pixels), onto this
    // target so that the window point `rtBegin` lands on the target's bottom-left pixel.
    void setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport);
    void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }

    Texture2D* getTexture() const { return _texture.get(); }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }

    // Reads the target's pixels now (rows top to bottom, straight alpha). Call after rendering.
    Image newImage() const;

    // Writes the picture as JPEG to the writable folder under `fileName` once the current frame
    // has been drawn; the callback runs afterwards on the engine's thread with the full path and
    // whether the file was written.
    using SaveCallback = std::function<void(RenderTexture*, const std::string& path, bool written)>;
    bool saveToFile(const std::string& fileName, SaveCallback callback);

private:
    RenderTexture() = default;
    ~RenderTexture() override;
    bool initWithSize(int width, int height);
    void onBegin();
    void onEnd();

    RefPtr<Texture2D> _texture;
    uint32_t _framebuffer = 0;
    int _width = 0, _height = 0;
    bool _keepMatrix = false;
    bool _autoDraw = false;
    bool _virtualViewport = false;
    Vec2 _rtBegin;
    Rect _fullRect, _fullViewport;
    // Saved while drawing into the target.
    int _oldFramebuffer = 0;
    int _oldViewport[4] = {};
    Mat4 _oldProjection;
};

}  // namespace engine
