/*
 * Links text names to the C++ classes behind the home views, so that a template naming a script
 * can be matched with its type. One call to Register enters the screens, their list rows and some
 * shared widgets into ScriptRegistry, each under a string equal to its class name. The same call
 * hands the cadence check a function that opens the pairing list. Nothing is stored in this
 * namespace: the results live in ScriptRegistry and CadenceCheck, so the call has to come before
 * either is asked for them.
 */
#include "screens/home/HomeScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "screens/home/BluetoothItem.h"
#include "screens/home/BluetoothLinkUI.h"
#include "screens/home/BluetoothUI.h"
#include "screens/home/CareerItem.h"
#include "screens/home/CareerUI.h"
#include "screens/home/ChangeCityUI.h"
#include "screens/home/ChangeHeightUI.h"
#include "screens/home/ChangeNameUI.h"
#include "screens/home/ChangeRoleInfoUI.h"
#include "screens/home/ChangeSexUI.h"
#include "screens/home/ChangeTitleUI.h"
#include "screens/home/ChangeWeightUI.h"
#include "screens/home/Chart.h"
#include "screens/home/ChartItem.h"
#include "screens/home/CourseDifficultyItem.h"
#include "screens/home/CourseDifficultyUI.h"
#include "screens/home/CourseGroupAnimationUI.h"
#include "screens/home/CourseGroupItem.h"
#include "screens/home/CourseGroupUI.h"
#include "screens/home/CourseReportChartItem.h"
#include "screens/home/CourseReportItem.h"
#include "screens/home/CourseReportUI.h"
#include "screens/home/CourseTypeItem.h"
#include "screens/home/CourseTypeUI.h"
#include "screens/home/CourseUI.h"
#include "screens/home/DayCourseItem.h"
#include "screens/home/DeviceSet.h"
#include "screens/home/EquipmentItem.h"
#include "screens/home/EquipmentUI.h"
#include "screens/home/FreeCycleUI.h"
#include "screens/home/HomeCourseGroupUI.h"
#include "screens/home/HomeRole.h"
#include "screens/home/HomeUI.h"
#include "screens/home/PositionSet.h"
#include "screens/home/RewardUI.h"
#include "screens/home/RoleExhibition.h"
#include "screens/home/RoleInfoUI.h"
#include "screens/home/RouteItem.h"
#include "screens/home/SettingUI.h"
#include "screens/home/TitleItem.h"
#include "screens/home/UnitDropdownItem.h"
#include "screens/home/UnitUI.h"
#include "ui/CadenceCheck.h"
#include "ui/GameItem.h"
#include "ui/GameSet.h"
#include "ui/UnitItem.h"
#include "ui/UnitSet.h"

namespace HomeScripts {

// Each line pairs a type with a text key. The compiler checks the type but not the text, so a
// misspelt key still builds and shows up only when something looks the name up. When a class is
// renamed, its key stays as it was unless it is edited too. A new class needs its header included
// above as well as its own line here.
void Register() {
    ScriptRegistry::Register<HomeUI>("HomeUI");
    ScriptRegistry::Register<ChangeSexUI>("ChangeSexUI");
    ScriptRegistry::Register<ChangeCityUI>("ChangeCityUI");
    ScriptRegistry::Register<ChangeHeightUI>("ChangeHeightUI");
    ScriptRegistry::Register<ChangeNameUI>("ChangeNameUI");
    ScriptRegistry::Register<ChangeRoleInfoUI>("ChangeRoleInfoUI");
    ScriptRegistry::Register<ChangeTitleUI>("ChangeTitleUI");
    ScriptRegistry::Register<ChangeWeightUI>("ChangeWeightUI");
    ScriptRegistry::Register<Chart>("Chart");
    ScriptRegistry::Register<ChartItem>("ChartItem");
    ScriptRegistry::Register<RoleInfoUI>("RoleInfoUI");
    ScriptRegistry::Register<TitleItem>("TitleItem");
    // HomeRole derives from Component and not from UIView as HomeUI does; the registry takes both
    // kinds through the same call.
    ScriptRegistry::Register<HomeRole>("HomeRole");
    ScriptRegistry::Register<RoleExhibition>("RoleExhibition");
    ScriptRegistry::Register<BluetoothUI>("BluetoothUI");
    ScriptRegistry::Register<BluetoothLinkUI>("BluetoothLinkUI");
    // Passes the address of the function and does not call it, so no pairing list opens at this
    // point. The cadence check lives with the shared ui code and reaches this home screen only
    // through the pointer set here.
    CadenceCheck::SetPairingList(&BluetoothLinkUI::OpenForCadence);
    ScriptRegistry::Register<BluetoothItem>("BluetoothItem");
    ScriptRegistry::Register<DeviceSet>("DeviceSet");
    ScriptRegistry::Register<SettingUI>("SettingUI");
    ScriptRegistry::Register<RewardUI>("RewardUI");
    ScriptRegistry::Register<CourseUI>("CourseUI");
    ScriptRegistry::Register<UnitUI>("UnitUI");
    ScriptRegistry::Register<UnitDropdownItem>("UnitDropdownItem");
    ScriptRegistry::Register<FreeCycleUI>("FreeCycleUI");
    // This type and the next three come from the shared ui folder, yet their names are entered
    // here, so a template that uses them depends on this call too.
    ScriptRegistry::Register<UnitSet>("UnitSet");
    ScriptRegistry::Register<GameSet>("GameSet");
    ScriptRegistry::Register<UnitItem>("UnitItem");
    ScriptRegistry::Register<GameItem>("GameItem");
    ScriptRegistry::Register<CourseTypeUI>("CourseTypeUI");
    ScriptRegistry::Register<CourseTypeItem>("CourseTypeItem");
    ScriptRegistry::Register<CourseDifficultyUI>("CourseDifficultyUI");
    ScriptRegistry::Register<CourseDifficultyItem>("CourseDifficultyItem");
    ScriptRegistry::Register<CourseGroupAnimationUI>("CourseGroupAnimationUI");
    ScriptRegistry::Register<CourseGroupUI>("CourseGroupUI");
    ScriptRegistry::Register<CourseGroupItem>("CourseGroupItem");
    ScriptRegistry::Register<RouteItem>("RouteItem");
    ScriptRegistry::Register<CourseReportUI>("CourseReportUI");
    ScriptRegistry::Register<CourseReportItem>("CourseReportItem");
    ScriptRegistry::Register<CourseReportChartItem>("CourseReportChartItem");
    ScriptRegistry::Register<HomeCourseGroupUI>("HomeCourseGroupUI");
    ScriptRegistry::Register<DayCourseItem>("DayCourseItem");
    ScriptRegistry::Register<PositionSet>("PositionSet");
    ScriptRegistry::Register<EquipmentUI>("EquipmentUI");
    ScriptRegistry::Register<EquipmentItem>("EquipmentItem");
    ScriptRegistry::Register<CareerUI>("CareerUI");
    ScriptRegistry::Register<CareerItem>("CareerItem");
}

} // namespace HomeScripts
