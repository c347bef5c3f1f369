/*
 * Shows the chosen type's heading over a list sized by the configured difficulties, and waits for
 * a pick to arrive through the shared store. The store's event opens a confirm dialog carrying the
 * joined plan name, and a confirmed pick loads the wait screen, which sends the request.
 */
#include "screens/home/CourseDifficultyUI.h"

#include "platform/core/Guarded.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/CourseGroupUIData.h"
#include "screens/home/PlanList.h"
#include "server/ConfigManager.h"
#include "ui/ScrollView.h"

void CourseDifficultyUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("txt_courseType", txt_courseType);
    binder.Bind("sv_courseDiffculty", sv_courseDiffculty);
}

void CourseDifficultyUI::Start() {
    InnerUITemplate::Start();
    CourseGroupUIData* store = CourseGroupUIData::Instance();
    if (store) {
        storeWatch.Add(
            store->onDifficultyItemClick.Subscribe(Guarded(this, &CourseDifficultyUI::onDifficultyItemClick)));
        if (txt_courseType)
            txt_courseType->SetText(store->CurrentTypeDescribe);
    }
    ConfigManager* configs = ConfigManager::Instance();
    PlanList::Fill(sv_courseDiffculty.Get(), configs ? static_cast<int>(configs->CourseDifficulties().size()) : 0);
}

void CourseDifficultyUI::OnDisable() {
    InnerUITemplate::OnDisable();
    // Ends the subscription made in Start, so a pick announced after hiding opens no dialog from
    // here.
    storeWatch.Clear();
}

void CourseDifficultyUI::onDifficultyItemClick() {
    CourseGroupUIData* store = CourseGroupUIData::Instance();
    // The store writes the difficulty before it raises the event, so both halves of the name are
    // current here.
    const std::string name = store ? store->CourseName() : std::string();
    ShowConfirmUI("您选择了<color=#33ECC2>" + name + "课程</color>。", Guarded(this, &CourseDifficultyUI::onConfirmed),
                  false);
}

void CourseDifficultyUI::onConfirmed() { LoadView(UIPath::CourseGroupAnimationUI, true); }
