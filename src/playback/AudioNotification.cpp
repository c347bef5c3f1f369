/*
 * Passes the text of "onAudioInterruption" messages to the event's listeners and leaves other
 * methods unhandled.
 */
#include "playback/AudioNotification.h"

bool AudioNotification::SetAudioActive(bool) { return true; }

bool AudioNotification::ReceiveMessage(const std::string& method, const std::string& text) {
    if (method != "onAudioInterruption")
        return false;
    OnAudioInterruption.Raise(text);
    return true;
}
