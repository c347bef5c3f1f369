#include "screens/home/HomeScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "screens/home/BluetoothItem.h"
#include "screens/home/BluetoothLinkUI.h"
#include "screens/home/BluetoothUI.h"
#include "screens/home/ChangeSexUI.h"
#include "screens/home/CourseUI.h"
#include "screens/home/DeviceSet.h"
#include "screens/home/FreeCycleUI.h"
#include "screens/home/GameItem.h"
#include "screens/home/GameSet.h"
#include "screens/home/HomeRole.h"
#include "screens/home/HomeUI.h"
#include "screens/home/UnitItem.h"
#include "screens/home/UnitSet.h"
#include "screens/home/UnitUI.h"

namespace HomeScripts {

void Register() {
    ScriptRegistry::Register<HomeUI>("HomeUI");
    ScriptRegistry::Register<ChangeSexUI>("ChangeSexUI");
    ScriptRegistry::Register<HomeRole>("HomeRole");
    ScriptRegistry::Register<BluetoothUI>("BluetoothUI");
    ScriptRegistry::Register<BluetoothLinkUI>("BluetoothLinkUI");
    ScriptRegistry::Register<BluetoothItem>("BluetoothItem");
    ScriptRegistry::Register<DeviceSet>("DeviceSet");
    ScriptRegistry::Register<CourseUI>("CourseUI");
    ScriptRegistry::Register<UnitUI>("UnitUI");
    ScriptRegistry::Register<FreeCycleUI>("FreeCycleUI");
    ScriptRegistry::Register<UnitSet>("UnitSet");
    ScriptRegistry::Register<GameSet>("GameSet");
    ScriptRegistry::Register<UnitItem>("UnitItem");
    ScriptRegistry::Register<GameItem>("GameItem");
}

} // namespace HomeScripts
