/*
 * Keeps one listener object alive across scene changes and turns text messages sent to it into
 * actions. Initialize makes it on first use and returns the live one afterwards; Instance gives
 * null while there is none.
 */
#include "shell/SystemEventListener.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "ui/UIViewRoot.h"

namespace {

Ref<SystemEventListener> instance;

} // namespace

SystemEventListener& SystemEventListener::Initialize() {
    if (SystemEventListener* live = instance.Get())
        return *live;
    GameObject& object = GameObject::Create("SystemEventListener");
    object.DontDestroyOnLoad();
    SystemEventListener& listener = object.AddComponent<SystemEventListener>();
    instance = Ref<SystemEventListener>(&listener);
    return listener;
}

SystemEventListener* SystemEventListener::Instance() { return instance.Get(); }

void SystemEventListener::Awake() { Log::Info("SystemEventListener created"); }

void SystemEventListener::OnDestroy() {
    Log::Info("SystemEventListener destroyed");
    // Cleared only by the registered listener, so the end of another one leaves the reference
    // alone.
    if (instance.Get() == this)
        instance.Reset();
}

bool SystemEventListener::ReceiveMessage(const std::string& method, const std::string& text) {
    // The result says whether the method is known: an onSystemEvent with a text other than RESTART
    // is logged and still returns true.
    if (method != "onSystemEvent")
        return false;
    Log::Info("onSystemEvent: `{}`", text);
    if (text == "RESTART") {
        OnRestartRequested.Raise();
        UIViewRoot::Restart(true);
    }
    return true;
}
