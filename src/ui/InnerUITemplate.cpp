/*
 * Leads a lobby screen back to where it came from. onBack picks the return screen from PreUI or
 * defaultPreUI and loads it, and onReturnScreen closes this screen only after the new one exists,
 * so a failed load leaves the rider on the current screen. The two LoadView forms and the confirm
 * dialog share this closeSelf handling.
 */
#include "ui/InnerUITemplate.h"

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBinder.h"
#include "ui/ConfirmUI.h"
#include "ui/UITool.h"

void InnerUITemplate::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("btn_back", btn_back);
}

void InnerUITemplate::Awake() {
    UIView::Awake();
    // A button bound by the template wins; the fixed path is only the fallback.
    if (!btn_back)
        if (GameObject* found = gameObject().FindChild("title/btn_back"))
            btn_back = Ref<Button>(found->GetComponent<Button>());
    UITool::AddButtonClickLisitener(btn_back.Get(), Guarded(this, &InnerUITemplate::onBack));
}

// A hidden screen forgets its return path, so whoever shows it again must set PreUI anew or get
// the default.
void InnerUITemplate::OnDisable() { PreUI = UIPath::Default; }

void InnerUITemplate::onBack() {
    // An empty PreUI switches the back button off, unlike the Null marker, which closes the screen
    // without opening another.
    if (!PreUI)
        return;
    // A second click does nothing while the return screen loads.
    if (Button* back = btn_back.Get())
        back->SetInteractable(false);
    std::optional<UIViewPath> target;
    if (PreUI->IsDefault()) {
        // A default that is itself a marker names no screen, so target stays empty and the screen
        // just closes.
        UIViewPath fallback = defaultPreUI();
        if (!fallback.IsMarker())
            target = fallback;
    } else if (!PreUI->IsNull()) {
        target = *PreUI;
    }
    if (!target) {
        Close();
        return;
    }
    LoadView(*target, true, 0, false);
}

void InnerUITemplate::LoadView(const UIViewPath& path, bool closeSelf, int index, bool reuse) {
    // Loading may end after this screen is gone; the Ref then tests false and the callback leaves
    // the screen alone.
    Ref<InnerUITemplate> self(this);
    UIView::LoadView(
        path.branch, path.name,
        [self, closeSelf](GameObject* opened) {
            if (self)
                self->onReturnScreen(opened != nullptr, closeSelf);
        },
        index, reuse);
}

void InnerUITemplate::LoadView(const UIViewPath& path, const UIViewPath& preui, bool closeSelf, int index, bool reuse) {
    Ref<InnerUITemplate> self(this);
    UIView::LoadView<InnerUITemplate>(
        path.branch, path.name,
        [self, preui, closeSelf](InnerUITemplate* opened) {
            // Set outside the self check, so the new screen gets its return path even when the
            // opener no longer exists.
            if (opened)
                opened->PreUI = preui;
            if (self)
                self->onReturnScreen(opened != nullptr, closeSelf);
        },
        index, reuse);
}

void InnerUITemplate::onReturnScreen(bool isOpened, bool closeSelf) {
    if (!isOpened) {
        // Nothing to go to: the back button works again.
        if (Button* back = btn_back.Get())
            back->SetInteractable(true);
        return;
    }
    if (closeSelf)
        Close();
}

void InnerUITemplate::ShowConfirmUI(const std::string& message, std::function<void()> confirmAction, bool closeSelf) {
    // The left button stays the template's "取消", which only closes the dialog.
    ConfirmUI::Show(message, ConfirmUI::CANCEL_TEXT, nullptr, ConfirmUI::OK_TEXT, std::move(confirmAction),
                    Guarded(this, &InnerUITemplate::onConfirmShown, closeSelf));
}

void InnerUITemplate::onConfirmShown(bool closeSelf, ConfirmUI* dialog) {
    // Closing depends on the dialog having appeared and not on the rider's answer; without a
    // dialog the screen stays.
    if (closeSelf && dialog)
        Close();
}
