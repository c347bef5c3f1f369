#pragma once

#include "platform/core/Ref.h"
#include "ui/ItemObject.h"

class Button;
class Text;
class Toggle;

// One finished plan of the report list, by its date; a tap shows that report. Reads the data
// hub's reports by position on every assignment.
class CourseReportItem final : public ItemObject {
public:
    Ref<Text> txt_date;
    Ref<Button> btn_date;
    Ref<Toggle> tgl_mark;
    int virtualIndex = 0;

    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void BindFields(ViewBinder& binder) override;
    void onClick();

protected:
    void Awake() override;

private:
    void onMark(bool isOn);
};
