/*
 * Applies the root's static ratio once, in Awake, and leaves the test to the virtual IsNeeded, so
 * a derived class can change the condition alone.
 */
#include "ui/UIMatchWithWidth.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/ViewBinder.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace UIMatch {

void UIMatchWithWidth::BindFields(ViewBinder& binder) {
    binder.Value("changeSelf", changeSelf);
    binder.Value("changeFontSize", changeFontSize);
}

bool UIMatchWithWidth::IsNeeded() const {
    UIViewRoot* root = UIViewRoot::Instance();
    return root && root->ScreenRatio() <= root->StandardRatio() && root->needChangeSize();
}

void UIMatchWithWidth::Awake() {
    // This fills rect, which the check below reads; without it nothing would be scaled.
    UIMatch::Awake();
    UIViewRoot* root = UIViewRoot::Instance();
    if (RectTransform* own = rect.Get(); own && root && IsNeeded())
        UITool::ChangeSizeWithChildren(*own, root->StaticRatio(), changeSelf, changeFontSize);
}

} // namespace UIMatch
