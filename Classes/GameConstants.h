#pragma once
// Tags, z orders and places that several screens share.

#include "engine/base/Math.h"

// A popup is a child of the running screen's layer under its screen's popup tag; while a child
// with that tag exists, the screen's own touch handlers (and the park's pan and zoom) return at
// once. The parental gate and the settings screen in its place lie at kPopupZOrder.
constexpr int kPopupTag = 9999;      // over every screen but the park
constexpr int kParkPopupTag = 5000;  // over the park: the save celebration, or the gate
constexpr int kPopupZOrder = 999;
constexpr int kParkPopupZOrder = 1111;  // the save celebration
// The save celebration's confetti, over its panel and its close button.
constexpr int kConfettiZOrder = 999;

// The park at dusk at the end of play time: over the park's own controls, under the gate that
// opens over it.
constexpr int kDuskZOrder = 900;
static_assert(kDuskZOrder < kPopupZOrder);

// A full-screen video plays over a black backdrop on a layer of its own, above everything else of
// its screen, that waits out of sight while no video plays.
constexpr int kVideoLayerZOrder = 999;
inline const engine::Vec2 kParkedLayer(100000, 100000);

// The game's title and the strip along the bottom, laid over the park while its picture is taken:
// above everything else of the park, the help video and the save celebration included.
constexpr int kPictureOverlayZOrder = 5000;
static_assert(kPictureOverlayZOrder > kParkPopupZOrder && kPictureOverlayZOrder > kVideoLayerZOrder);
