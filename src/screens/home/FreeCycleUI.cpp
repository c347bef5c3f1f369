#include "screens/home/FreeCycleUI.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/ViewBinder.h"

void FreeCycleUI::BindFields(ViewBinder& binder) {
    CoursePickerUI::BindFields(binder);
    binder.Bind("sv_courseMask", sv_courseMask);
}

void FreeCycleUI::onStart() {
    // Open invitation pop-ups stay: a free ride lets them in.
    if (StartSelected(0))
        Close();
}
