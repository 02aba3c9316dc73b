#pragma once
// The list of languages the grown-ups' panel opens: every language of the game written in
// itself, the current one marked. A tap on one makes it the game's language at once (every text
// on the screen changes, the choice is kept for the next start) and closes the list; the cross
// closes it unchanged.

#include <string>
#include <vector>

#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Sprite;
class Touch;
}  // namespace engine

class LanguageList final : public engine::Layer {
public:
    // The list's tag on the panel, which ignores touches while it is open.
    static constexpr int kTag = 27;

    static LanguageList* create();
    bool init() override;
    void onWindowResized(const engine::Size& windowSize) override;

    // One entry a language, English first, then the game's languages as po/LINGUAS lists them.
    struct Entry {
        std::string code;  // "" for English
        engine::Label* name;
    };
    const std::vector<Entry>& entries() const { return _entries; }
    engine::Sprite* closeButton() const { return _close; }

private:
    LanguageList() = default;
    void placeNodes();
    bool onTouchBegan(engine::Touch* touch);

    engine::Sprite* _overlay = nullptr;
    engine::Sprite* _panel = nullptr;
    engine::Sprite* _close = nullptr;
    engine::Label* _heading = nullptr;
    std::vector<Entry> _entries;
};
