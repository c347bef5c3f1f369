#pragma once

#include <functional>

class UIView;

// The data load of the account screens (phone sign-in, account chooser, role wizard) once an
// account is signed in: the data hub's LoadData; when it ends the busy panel hides and loaded
// runs. A failure offers the network retry dialog, whose retry shows the busy panel, clears the
// data hub and loads again, and whose cancel runs cancel (none: nothing). Nothing runs once the
// screen is gone.
namespace AccountDataLoad {

void Start(UIView& screen, std::function<void()> loaded, std::function<void()> cancel = {});

} // namespace AccountDataLoad
