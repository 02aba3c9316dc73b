#pragma once
// A picture button: normal, pressed and disabled pictures (an empty name shows the normal one),
// a tag, and a click callback called when a press is lifted on the button. Standalone it takes
// its own touches; inside a scroll view the view hands it press and click.

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

namespace engine::ui {

class Button final : public Widget {
public:
    // A missing picture is logged by the texture cache; the button then shows nothing there.
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");

    // Replaces the previous callback; the sender is the button.
    void addClickEventListener(std::function<void(Ref*)> callback);
    void setEnabled(bool enabled) override;
    // The finger is down on the button.
    bool isHighlighted() const { return _highlighted; }

protected:
    bool isClickable() const override { return isEnabled(); }
    void setPressed(bool pressed) override;
    void click() override;

private:
    Button() = default;
    ~Button() override;
    bool initWithPictures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void showState();

    Sprite* _picture = nullptr;  // child
    RefPtr<Texture2D> _normal, _pressed, _disabled;
    bool _highlighted = false;
    std::function<void(Ref*)> _clickCallback;
};

}  // namespace engine::ui
