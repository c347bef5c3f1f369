/*
 * Gives back one use of a stored object, matched by address, and reports the last.
 */
#include "transport/ObjectReference.h"

#include "platform/log/Log.h"

bool ObjectReference::Unuse(const void* object) {
    if (!object)
        return false;
    if (object != refObject.get()) {
        Log::Warn("Unhandled Object. {}", refName);
        return false;
    }
    --refCount;
    return refCount <= 0;
}
