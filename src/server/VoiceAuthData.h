#pragma once

// The voice credential records live with the bridges that use them, below the data hub.
#include "devices/VoiceAuthData.h"
