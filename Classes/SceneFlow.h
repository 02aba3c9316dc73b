#pragma once
// What every screen does before a scene change that a player's tap starts: no further touch
// reaches the old screen during the fade, and the old screen's art leaves the texture cache
// before the next screen loads its own. The next screen switches the dispatcher on again.

void prepareTappedSceneChange();
