/*
 * Offers the course types and moves on to the difficulty step once one is chosen. The rows do not
 * call this screen directly: their taps go to the plan store, whose event is subscribed in Start
 * and dropped in OnDisable. Start also sizes the list and decides whether the report button is
 * shown.
 */
#include "screens/home/CourseTypeUI.h"

#include "platform/android/DeviceInfo.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/CourseGroupUIData.h"
#include "screens/home/PlanList.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "ui/ComponentExtension.h"
#include "ui/ScrollView.h"
#include "ui/UITool.h"

void CourseTypeUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("btn_report", btn_report);
    binder.Bind("sv_courseType", sv_courseType);
}

void CourseTypeUI::Awake() {
    InnerUITemplate::Awake();
    // The false keeps this screen open under the report, whereas choosing a type passes true and
    // replaces it.
    UITool::AddButtonClickLisitener(btn_report.Get(), [this] { LoadView(UIPath::CourseReportUI, false, -1); });
}

void CourseTypeUI::Start() {
    InnerUITemplate::Start();
    if (CourseGroupUIData* store = CourseGroupUIData::Instance())
        storeWatch.Add(store->onTypeItemClick.Subscribe(Guarded(this, &CourseTypeUI::onTypeItemClick)));
    ConfigManager* configs = ConfigManager::Instance();
    // Only the number of types is passed on; each row fetches its own option by position. Without
    // a configuration manager the list is empty.
    PlanList::Fill(sv_courseType.Get(), configs ? static_cast<int>(configs->CourseTypes().size()) : 0);
    DataHandler* hub = DataHandler::Instance();
    // The button needs at least one report and a network connection. Both are checked once here,
    // so a later change does not show or hide it.
    const bool hasReport = hub && hub->CourseReportData() && !hub->CourseReportData()->empty();
    ComponentExtension::SetActive(btn_report.Get(), hasReport && android::DeviceInfo::Reachability() !=
                                                                     android::NetworkReachability::NotReachable);
}

void CourseTypeUI::OnDisable() {
    InnerUITemplate::OnDisable();
    storeWatch.Clear();
}

void CourseTypeUI::onTypeItemClick() { LoadView(UIPath::CourseDifficultyUI, true); }
