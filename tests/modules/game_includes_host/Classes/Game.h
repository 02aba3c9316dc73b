#pragma once
// Calls up: the check must name both includes of the host.
#include "engine/high/High.h"
#include "host/desktop/Gallery.h"
