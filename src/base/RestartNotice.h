#pragma once

#include "platform/core/Event.h"

// The screen root's restart notice, raised once per restart and then emptied. It lives here
// so that the service bases can hook to it without knowing the screen root.
Event<>& RestartNotice();
