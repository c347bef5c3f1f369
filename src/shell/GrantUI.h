#pragma once

#include <functional>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "shell/AgreementLinks.h"
#include "ui/UIView.h"

class Button;
class Text;
class UIViewRoot;
class ViewBinder;

// The consent view of the maker's edition ("LobbyUI" "GrantUI", built in): the agreement text
// with its links to the agreement pages, and the rider's answer. Confirm raises
// onGrantConfirm (true) and closes the view; cancel raises onGrantConfirm (false) and leaves it
// open. Start-up opens it on the first start and goes on or quits with the answer.
class GrantUI final : public UIView {
public:
    Event<bool> onGrantConfirm;

    Ref<Text> txt_agreement;
    // The tappable areas over the text's two links.
    Ref<Button> btn_privacy;
    Ref<Button> btn_policy;
    Ref<Button> btn_confirm;
    Ref<Button> btn_cancel;

    // Opens the view on the root and calls answered once with the rider's answer; false at once
    // when the view cannot be opened, so start-up never waits on a view that is not there.
    static void Ask(UIViewRoot& root, std::function<void(bool)> answered);

    void BindFields(ViewBinder& binder) override;

protected:
    void Start() override;

private:
    void onConfirm();
    void onCancel();

    AgreementLinks agreementLinks;
};
