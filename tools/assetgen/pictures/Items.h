#pragma once

#include "Paint.h"

#include "park/ItemCatalogue.h"

#include <functional>

namespace assetgen {

// What one variant looks like: its colours, its shape family and its decoration.
struct Look {
    int variant;  // 1..10
    Color main;
    Color accent;
    Color trim;
    int shape;    // 0..4: variants 1-5 and 6-10 share shapes, never shape and pattern together
    int pattern;  // decoration of Paint.h's decorate()
};
Look lookFor(int category, int variant);
// The one look of the pictures without variants: the scenery and the screens.
Look sceneryLook();

// A picture drawn in its own pixel coordinates (y down), width x height.
struct Art {
    int width = 0;
    int height = 0;
    std::function<void(cairo_t*, const Look&)> draw;
};

// The park picture of a catalogue piece.
Art parkArt(const catalogue::Piece& piece);
// The first category whose pictures show `drawing`.
int firstCategoryDrawn(catalogue::Drawing drawing);

// Drawers by family, each in its own file.
Art playgroundArt(int part);
Art lampArt();
Art streetLightArt();
Art flowerBedArt(int bed);
Art fountainArt();
Art swingArt();
Art chairArt();
Art gateStatueArt();
Art benchArt(bool front);
Art treeArt();
Art gardenFenceArt();
Art statueArt();
Art bridgeArt();
// Pictures laid out on the map itself: their pixels are map units around the sprite's position.
Art fenceArt(int piece, catalogue::MapPoint at);
Art hedgeArt(int piece, catalogue::MapPoint at);
Art walkwayArt(int piece, catalogue::MapPoint at);

}  // namespace assetgen
