#pragma once
#include "engine/low/Low.h"
