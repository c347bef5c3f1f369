#pragma once

#include "platform/android/JavaObject.h"
#include "platform/core/Event.h"

namespace android {

// The application's current Android activity, whose own methods ("RequestPermission",
// "CheckPermission", "Ping") the shell calls. The Android side installs it; without one the
// answer is the error a missing activity raises.
Result<JavaObject> CurrentActivity();

// Android side: the activity stays current until the returned subscription is released.
[[nodiscard]] Subscription SetCurrentActivity(JavaObject activity);

} // namespace android
