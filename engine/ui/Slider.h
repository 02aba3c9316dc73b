#pragma once
// A horizontal slider in its own space: a bar picture, a progress picture shown from the left up to
// the percent, and a thumb picture (normal, pressed, disabled) at the percent. Its percent is a
// whole number from 0 to 100. A drag follows the finger however the slider is rotated or scaled,
// because touches are taken into the slider's own space.

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

namespace engine::ui {

class Slider final : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED = 0, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };

    // Empty names leave out a picture (the thumb's pressed and disabled looks fall back on normal).
    static Slider* create(const std::string& bar, const std::string& thumbNormal, const std::string& thumbPressed,
                          const std::string& thumbDisabled, const std::string& progress);

    // Clamped to 0..100; moves the thumb and the progress without sending an event.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    // Replaces the previous listener. A drag sends ON_SLIDEBALL_DOWN, one ON_PERCENTAGE_CHANGED
    // for each change of the percent, then ON_SLIDEBALL_UP (or ON_SLIDEBALL_CANCEL).
    void addEventListener(std::function<void(Ref* sender, EventType type)> listener);

    void setEnabled(bool enabled) override;
    // Where a finger takes the slider, in its own space: the bar, widened and heightened by the
    // thumb so that the thumb at either end can be taken.
    Rect getTouchArea() const;
    bool hitTest(const Vec2& worldPoint) const override;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    Slider() = default;
    ~Slider() override;
    bool initWithPictures(const std::string& bar, const std::string& thumbNormal, const std::string& thumbPressed,
                          const std::string& thumbDisabled, const std::string& progress);
    void layout();
    void showThumb();
    void followFinger(const Touch* touch);
    void send(EventType type);

    Sprite* _bar = nullptr;  // children
    Sprite* _progress = nullptr;
    Sprite* _thumb = nullptr;
    RefPtr<Texture2D> _thumbNormal, _thumbPressed, _thumbDisabled;
    int _percent = 0;
    bool _dragging = false;
    std::function<void(Ref*, EventType)> _listener;
};

}  // namespace engine::ui
