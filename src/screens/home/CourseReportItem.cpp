/*
 * Shows one report date as a toggle row and hands taps to the plan store. The highlight has two
 * sources: an assignment derives it from the store's current report position, while a tap switches
 * the toggle on and then reports the row's position. Both routes end in onMark, which keeps the
 * text colour in step with the toggle.
 */
#include "screens/home/CourseReportItem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/CourseGroupUIData.h"
#include "server/DataHandler.h"
#include "ui/UITool.h"

void CourseReportItem::BindFields(ViewBinder& binder) {
    binder.Bind("txt_date", txt_date);
    binder.Bind("btn_date", btn_date);
    binder.Bind("tgl_mark", tgl_mark);
}

void CourseReportItem::Awake() {
    // The toggle group sits on the parent object, so the row must already be placed under its list
    // when this runs. Without a parent or a group the toggle works alone.
    if (Toggle* mark = tgl_mark.Get()) {
        // One row of the list is on at a time.
        if (GameObject* list = gameObject().parent())
            if (ToggleGroup* group = list->GetComponent<ToggleGroup>())
                mark->SetGroup(group);
        mark->onValueChanged.AddListener(Guarded(this, &CourseReportItem::onMark));
    }
    UITool::AddButtonClickLisitener(btn_date.Get(), Guarded(this, &CourseReportItem::onClick));
}

void CourseReportItem::onMark(bool isOn) {
    if (txt_date)
        txt_date->SetColor(isOn ? Color::Black() : Color::White());
}

void CourseReportItem::UpdateItemInfo(int actualIndex, int virtualIndexValue, bool loop, IDataSet* dataSet) {
    static_cast<void>(actualIndex);
    static_cast<void>(loop);
    static_cast<void>(dataSet);
    virtualIndex = virtualIndexValue;
    CourseGroupUIData* store = CourseGroupUIData::Instance();
    const bool isOn = store && store->CurrentShowCourseReportItemVirtualIndex == virtualIndex;
    // Setting the toggle silently keeps a refill from looking like a user's choice. The listener
    // is therefore skipped, and onMark is called by hand to set the colour.
    if (Toggle* mark = tgl_mark.Get())
        mark->SetIsOnWithoutNotify(isOn);
    onMark(isOn);
    DataHandler* hub = DataHandler::Instance();
    const std::vector<::CourseReportData>* reports = hub ? hub->CourseReportData() : nullptr;
    // A position outside the reports leaves the old date text in place, although the highlight has
    // already been updated.
    if (txt_date && reports && virtualIndex >= 0 && virtualIndex < static_cast<int>(reports->size()))
        txt_date->SetText((*reports)[static_cast<std::size_t>(virtualIndex)].createTime);
}

void CourseReportItem::onClick() {
    if (Toggle* mark = tgl_mark.Get())
        mark->SetIsOn(true);
    if (CourseGroupUIData* store = CourseGroupUIData::Instance())
        store->ReportClick(virtualIndex);
}
