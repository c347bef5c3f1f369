/*
 * Keeps one current activity, which the latest installer owns.
 */
#include "platform/android/Activity.h"

namespace android {

namespace {

JavaObject current;
std::uint64_t generation = 0;

} // namespace

Result<JavaObject> CurrentActivity() {
    if (current.IsNull())
        return Error::NotFound("java.lang.NullPointerException: no current activity");
    return current;
}

Subscription SetCurrentActivity(JavaObject activity) {
    current = std::move(activity);
    const std::uint64_t mine = ++generation;
    // With A installed as 1 and B as 2, releasing A's subscription finds generation 2 and leaves B
    // current.
    return Subscription([mine] {
        if (generation == mine)
            current = JavaObject();
    });
}

} // namespace android
