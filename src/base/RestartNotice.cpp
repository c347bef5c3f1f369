/*
 * Builds the one shared event on first call, before any use.
 */
#include "base/RestartNotice.h"

Event<>& RestartNotice() {
    static Event<> notice;
    return notice;
}
