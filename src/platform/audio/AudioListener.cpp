/*
 * Keeps the enabled listeners in one shared list, in the order they were enabled. OnEnable
 * appends, OnDisable removes, and Current answers with the front, so the next in line takes over
 * when the first is disabled.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/log/Log.h"

namespace {

std::vector<Ref<AudioListener>>& EnabledListeners() {
    static std::vector<Ref<AudioListener>> listeners;
    // Runs on each access, so Current never picks an empty reference.
    std::erase_if(listeners, [](const Ref<AudioListener>& listener) { return !listener; });
    return listeners;
}

} // namespace

AudioListener* AudioListener::Current() {
    std::vector<Ref<AudioListener>>& listeners = EnabledListeners();
    return listeners.empty() ? nullptr : listeners.front().Get();
}

void AudioListener::OnEnable() {
    std::vector<Ref<AudioListener>>& listeners = EnabledListeners();
    listeners.push_back(Ref<AudioListener>(this));
    if (listeners.size() > 1)
        Log::Warn("There are {} audio listeners; only one is expected ({})", listeners.size(), Path());
}

void AudioListener::OnDisable() {
    std::erase_if(EnabledListeners(), [this](const Ref<AudioListener>& listener) { return listener.Get() == this; });
}
