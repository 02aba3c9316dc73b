#include "Game.h"
// Found only along the host's include path.
#include "Gallery.h"
