#include "screens/home/HomeScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "screens/home/HomeUI.h"

namespace HomeScripts {

void Register() { ScriptRegistry::Register<HomeUI>("HomeUI"); }

} // namespace HomeScripts
