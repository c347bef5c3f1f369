/*
 * Shows the phone number and the agreement label, and hands the rider's decision to action once.
 * The link buttons, when pressed, look up markup that agreementLinks collected from the label in
 * Start. Confirm with the box ticked and close both end in answer, which lets only the first call
 * through.
 */
#include "shell/AgreeUI.h"

#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ViewBinder.h"
#include "ui/CompositeFormat.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

void AgreeUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("contentText", contentText);
    binder.Bind("agree", agree);
    binder.Bind("privacy", privacy);
    binder.Bind("privacyLink", privacyLink);
    binder.Bind("policyLink", policyLink);
    binder.Bind("login", login);
    binder.Bind("close", close);
}

void AgreeUI::Start() {
    if (Toggle* toggle = agree.Get())
        toggle->SetIsOnWithoutNotify(false);
    // Writes the text with a number given before Start; one given later refreshes it through the
    // same method.
    SetPhone(phone);
    if (Text* label = privacy.Get())
        agreementLinks.Show(*label);
    if (Button* button = privacyLink.Get())
        UITool::AddButtonClickLisitener(button, [this] { onHrefClick(agreementLinks.LinkTo("privacy")); });
    if (Button* button = policyLink.Get())
        UITool::AddButtonClickLisitener(button, [this] { onHrefClick(agreementLinks.LinkTo("policy")); });
    if (Button* button = login.Get())
        UITool::AddButtonClickLisitener(button, [this] { onConfirm(); });
    if (Button* button = close.Get())
        UITool::AddButtonClickLisitener(button, [this] { onClose(); });
}

void AgreeUI::SetPhone(const std::string& number) {
    phone = number;
    if (Text* label = contentText.Get())
        label->SetText(CompositeFormat::Format(CONTENT_FORMAT, {phone}));
}

// The button is disabled first so that a second press cannot come in while this one is handled. It
// is enabled again only when the box is not ticked, since the rider must then be able to try
// again.
void AgreeUI::onConfirm() {
    Button* button = login.Get();
    if (button)
        button->SetInteractable(false);
    const Toggle* toggle = agree.Get();
    if (toggle && toggle->isOn()) {
        answer(true);
        return;
    }
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->Prompt(NOT_AGREED, 1);
    if (button)
        button->SetInteractable(true);
}

void AgreeUI::onClose() {
    if (Button* button = close.Get())
        button->SetInteractable(false);
    answer(false);
}

void AgreeUI::answer(bool isAgreed) {
    // Confirm and close can both be pressed before the dialog is gone; without this test action
    // could run twice with opposite answers.
    if (isAnswered)
        return;
    isAnswered = true;
    // The dialog goes first, so whatever the answer opens stands on a stack without it.
    Close();
    if (action)
        action(phone, isAgreed);
}
