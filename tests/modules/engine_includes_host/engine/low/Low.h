#pragma once
// Calls up: the check must name this include of the host.
#include "host/desktop/Gallery.h"
