#include "screens/ride/RideScreenScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "screens/ride/GameUI.h"
#include "screens/ride/PilotUI.h"

namespace RideScreenScripts {

void Register() {
    ScriptRegistry::Register<GameUI>("GameUI");
    ScriptRegistry::Register<PilotUI>("PilotUI");
}

} // namespace RideScreenScripts
