#include "screens/home/HomeScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "screens/home/ChangeSexUI.h"
#include "screens/home/HomeRole.h"
#include "screens/home/HomeUI.h"

namespace HomeScripts {

void Register() {
    ScriptRegistry::Register<HomeUI>("HomeUI");
    ScriptRegistry::Register<ChangeSexUI>("ChangeSexUI");
    ScriptRegistry::Register<HomeRole>("HomeRole");
}

} // namespace HomeScripts
