#pragma once

#include <string>

namespace android {

// How the Android side answers: a message with one text argument to the scene object of that
// name. Callable from any thread; it is delivered at the start of the next frame on the main
// loop to the first active object of that name, whose components receive it through
// Component::ReceiveMessage. A message nobody takes is logged (without its text) and dropped.
void SendMessage(std::string objectName, std::string method, std::string text);

} // namespace android
