#include "ride/RideScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "ride/GameController.h"
#include "ride/LightmapInfo.h"

namespace RideScripts {

void Register() {
    ScriptRegistry::Register<GameController>("GameController");
    ScriptRegistry::Register<LightmapInfo>("LightmapInfo");
}

} // namespace RideScripts
