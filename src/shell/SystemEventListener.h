#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

// Receives the Android side's system events on the kept object "SystemEventListener" and
// restarts the application on "RESTART". It lives for the whole process, across restarts.
class SystemEventListener final : public Component {
public:
    static SystemEventListener& Initialize();
    static SystemEventListener* Instance();

    // Raised for "RESTART", just before the screen root restarts the application with a reload.
    static inline Event<> OnRestartRequested;

    bool ReceiveMessage(const std::string& method, const std::string& text) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};
