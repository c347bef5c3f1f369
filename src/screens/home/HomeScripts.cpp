#include "screens/home/HomeScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "screens/home/BluetoothItem.h"
#include "screens/home/BluetoothLinkUI.h"
#include "screens/home/BluetoothUI.h"
#include "screens/home/ChangeSexUI.h"
#include "screens/home/DeviceSet.h"
#include "screens/home/HomeRole.h"
#include "screens/home/HomeUI.h"
#include "screens/home/RewardUI.h"
#include "screens/home/SettingUI.h"

namespace HomeScripts {

void Register() {
    ScriptRegistry::Register<HomeUI>("HomeUI");
    ScriptRegistry::Register<ChangeSexUI>("ChangeSexUI");
    ScriptRegistry::Register<HomeRole>("HomeRole");
    ScriptRegistry::Register<BluetoothUI>("BluetoothUI");
    ScriptRegistry::Register<BluetoothLinkUI>("BluetoothLinkUI");
    ScriptRegistry::Register<BluetoothItem>("BluetoothItem");
    ScriptRegistry::Register<DeviceSet>("DeviceSet");
    ScriptRegistry::Register<SettingUI>("SettingUI");
    ScriptRegistry::Register<RewardUI>("RewardUI");
}

} // namespace HomeScripts
