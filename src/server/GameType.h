#pragma once

// The ride kind lives with the ride world; configuration code includes it from here as well.
#include "ride/GameType.h"
