#pragma once

#include "Screens.h"

#include <vector>

namespace assetgen {

// The earlier parks of the grown-ups' area: "snapshot_frame.png", the photo card a small
// picture of a park is shown in (232 x 220 design units at 2x; its window, through which the
// picture laid under it shows, is design units 16..216 across and 16..166 down, 4:3, and the
// band below it is free for a line of text), and the round buttons "btn_bring_back.png" (that
// park again) and "btn_keep_park.png" (keep the park as it is), 100 x 100; for play time
// "btn_play_time.png" (a clock) and the plain round "btn_choice.png" and "btn_choice_on.png"
// (a choice and the chosen one, for the game to write on), 100 x 100; and
// "bg_grownups_board.png", a board without words for the grown-ups' own pages (earlier parks,
// play time, the end of play time), kGrownUpsBoardW x kGrownUpsBoardH design units at 1x.
std::vector<NamedArt> earlierParkArts();

// The frame's window in design units from the frame's top left, with rounded corners.
struct FrameWindow {
    double x, y, width, height, corner;
};
inline constexpr FrameWindow kSnapshotWindow{16, 16, 200, 150, 6};
inline constexpr double kSnapshotFrameW = 232, kSnapshotFrameH = 220;
inline constexpr double kGrownUpsBoardW = 960, kGrownUpsBoardH = 600;

}  // namespace assetgen
