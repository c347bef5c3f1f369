#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "sim/SimClock.h"

namespace sim {

class SimObject;

// The application's current activity: runtime permissions, a host ping, and the system events
// and audio interruptions the Android side delivers to the application's objects.
class SimActivity {
public:
    static constexpr int PERMISSION_GRANTED = 0;
    static constexpr int PERMISSION_DENIED = -1;

    explicit SimActivity(SimClock& clock);
    ~SimActivity();

    // Permissions are granted unless denied here.
    void Deny(const std::string& permission) { denied.insert(permission); }
    void Grant(const std::string& permission) { denied.erase(permission); }
    const std::vector<std::string>& Requested() const { return requested; }
    // How long the system dialog takes before it answers.
    void SetPermissionAnswerSeconds(double seconds) { permissionAnswerSeconds = seconds; }

    // Round trip of a ping; a host that does not answer makes the ping time out.
    void SetPingSeconds(double seconds) { pingSeconds = seconds; }
    void SetPingAnswers(bool value) { isPingAnswering = value; }

    // The system's own notices to the application.
    static void SendSystemEvent(const std::string& name);
    static void SendAudioInterruption(const std::string& type);

private:
    void RequestPermission(const std::string& names, int requestCode);
    void Ping(const std::string& host, int timeoutMilliseconds);

    SimClock& clock;
    std::shared_ptr<SimObject> activity;
    Subscription current;
    std::set<std::string> denied;
    std::vector<std::string> requested;
    double permissionAnswerSeconds = 0.1;
    double pingSeconds = 0.042;
    bool isPingAnswering = true;
};

} // namespace sim
