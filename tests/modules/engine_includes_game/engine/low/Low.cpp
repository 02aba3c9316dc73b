#include "engine/low/Low.h"
// Written as the game writes it, found only along the game's include path.
#include "park/Park.h"
