#pragma once
// Calls up: the check must name this include.
#include "engine/high/High.h"
