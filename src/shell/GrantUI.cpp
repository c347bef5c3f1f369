/*
 * Shows the consent view and carries the rider's answer back to whoever asked. Ask moves the
 * callback into the load's completion, onGrantOpened subscribes it to the new view's event, and
 * the button handlers set up in Start raise that event. A view that failed to load answers through
 * the same callback, so the caller handles a refusal and a failure in one place.
 */
#include "shell/GrantUI.h"

#include <memory>
#include <utility>

#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace {

constexpr const char* BRANCH = "LobbyUI";
constexpr const char* NAME = "GrantUI";

void onGrantOpened(const std::function<void(bool)>& answered, GrantUI* view) {
    if (!view) {
        Log::Error("the consent view could not be opened");
        answered(false);
        return;
    }
    // The listener lives as long as the view; it holds nothing of the view.
    view->onGrantConfirm.Subscribe(answered).Detach();
}

} // namespace

void GrantUI::Ask(UIViewRoot& root, std::function<void(bool)> answered) {
    root.LoadView<GrantUI>(BRANCH, NAME,
                           [answered = std::move(answered)](GrantUI* view) { onGrantOpened(answered, view); });
}

void GrantUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("txt_agreement", txt_agreement);
    binder.Bind("btn_privacy", btn_privacy);
    binder.Bind("btn_policy", btn_policy);
    binder.Bind("btn_confirm", btn_confirm);
    binder.Bind("btn_cancel", btn_cancel);
}

void GrantUI::Start() {
    // A label or button that was not bound is skipped, and the rest of the view still gets its
    // handlers.
    if (Text* label = txt_agreement.Get())
        agreementLinks.Show(*label);
    if (Button* button = btn_privacy.Get())
        UITool::AddButtonClickLisitener(button, [this] { agreementLinks.Open(agreementLinks.LinkTo("privacy")); });
    if (Button* button = btn_policy.Get())
        UITool::AddButtonClickLisitener(button, [this] { agreementLinks.Open(agreementLinks.LinkTo("policy")); });
    if (Button* button = btn_confirm.Get())
        UITool::AddButtonClickLisitener(button, [this] { onConfirm(); });
    if (Button* button = btn_cancel.Get())
        UITool::AddButtonClickLisitener(button, [this] { onCancel(); });
}

void GrantUI::onConfirm() {
    // Disabled first, so that a second tap cannot give the consent twice.
    if (Button* button = btn_confirm.Get())
        button->SetInteractable(false);
    Trace::Line("consent given");
    // Closed first, so that what the answer starts stands on a stack without it.
    Close();
    // The event is a member, so this line relies on the view still existing after Close.
    onGrantConfirm.Raise(true);
}

void GrantUI::onCancel() {
    Trace::Line("consent refused");
    onGrantConfirm.Raise(false);
}
