#pragma once
// The game's own actions: a sound that plays for a fixed time, a random shake, and a few small
// ones kept for completeness (image change, tag and z-order changes).

#include <cstdint>
#include <string>

#include "engine/action/Actions.h"
#include "engine/base/Math.h"
#include "engine/scene/Action.h"

// Plays one sound effect while it runs; stopping the action (its time is up) stops the sound.
class SoundAction final : public engine::ActionInterval {
public:
    static SoundAction* create(const std::string& fileName, float duration, int loop);
    bool init(const std::string& fileName, float duration, int loop);
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    SoundAction* clone() const override;
    SoundAction* reverse() const override;

    const std::string& getFileName() const { return _fileName; }
    uint32_t getID() const { return _effectId; }
    int getIDD() const { return _loop; }

private:
    SoundAction() = default;
    std::string _fileName;
    uint32_t _effectId = 0;
    int _loop = 0;
};

// min + (max - min) * r with r = rand() * 2^-31, in 32-bit float.
float fgRangeRand(float min, float max);

// Moves its target by a fresh random offset every frame and takes the offset away at the end.
class FShake final : public engine::ActionInterval {
public:
    static FShake* actionWithDuration(float duration, float strength);
    static FShake* actionWithDuration(float duration, float strengthX, float strengthY);
    bool initWithDuration(float duration, float strengthX, float strengthY);
    void update(float t) override;
    void stop() override;
    FShake* clone() const override;
    FShake* reverse() const override { return clone(); }

private:
    FShake() = default;
    float _strengthX = 0, _strengthY = 0;
    engine::Vec2 _lastOffset;
};

// After a delay, shows an image (a one-frame animation at 0.1 s a frame).
class ImageChange final : public engine::ActionInterval {
public:
    static ImageChange* create(const std::string& fileName, float delay = 0);
    void startWithTarget(engine::Node* target) override;
    void update(float) override {}
    ImageChange* clone() const override { return create(_fileName, _delay); }
    ImageChange* reverse() const override { return clone(); }
    const std::string& getFileName() const { return _fileName; }

private:
    ImageChange() = default;
    std::string _fileName;
    float _delay = 0;
};

// Instant changes of the target's tag, global z order or local z order.
class TagChange final : public engine::ActionInstant {
public:
    static TagChange* create(unsigned value);
    void update(float) override;
    TagChange* clone() const override { return create(_value); }
    TagChange* reverse() const override { return clone(); }

private:
    unsigned _value = 0;
};

class ZorderGlobal final : public engine::ActionInstant {
public:
    static ZorderGlobal* create(unsigned value);
    void update(float) override;
    ZorderGlobal* clone() const override { return create(_value); }
    ZorderGlobal* reverse() const override { return clone(); }

private:
    unsigned _value = 0;
};

class ZorderLocal final : public engine::ActionInstant {
public:
    static ZorderLocal* create(unsigned value);
    void update(float) override;
    ZorderLocal* clone() const override { return create(_value); }
    ZorderLocal* reverse() const override { return clone(); }

private:
    unsigned _value = 0;
};
