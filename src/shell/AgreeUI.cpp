#include "shell/AgreeUI.h"

#include <regex>

#include "devices/WebView.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ViewBinder.h"
#include "server/ZumiroSDK.h"
#include "ui/CompositeFormat.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace {

const std::regex& LinkPattern() {
    static const std::regex pattern(AgreeUI::LINK_PATTERN);
    return pattern;
}

} // namespace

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
    SetPhone(phone);
    showLinks();
    if (Button* button = privacyLink.Get())
        UITool::AddButtonClickLisitener(button, [this] { onHrefClick(linkTo("privacy")); });
    if (Button* button = policyLink.Get())
        UITool::AddButtonClickLisitener(button, [this] { onHrefClick(linkTo("policy")); });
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

// The label keeps its link markup for the link step and shows each link in the link colour.
void AgreeUI::showLinks() {
    Text* label = privacy.Get();
    if (!label)
        return;
    const std::string source = label->text();
    links.clear();
    std::string shown;
    auto last = source.cbegin();
    for (std::sregex_iterator it(source.begin(), source.end(), LinkPattern()), end; it != end; ++it) {
        links.push_back(it->str(0));
        shown.append(last, source.cbegin() + it->position(0));
        shown += std::string("<color=") + LINK_COLOR + ">" + it->str(2) + "</color>";
        last = source.cbegin() + it->position(0) + it->length(0);
    }
    if (links.empty())
        return;
    shown.append(last, source.cend());
    label->SetText(shown);
}

std::string AgreeUI::linkTo(const std::string& target) const {
    for (const std::string& link : links) {
        std::smatch match;
        if (std::regex_search(link, match, LinkPattern()) && match.str(1) == target)
            return link;
    }
    return {};
}

void AgreeUI::onHrefClick(const std::string& linkText) {
    if (!hrefClick)
        return;
    hrefClick = false;
    std::smatch match;
    if (std::regex_search(linkText, match, LinkPattern())) {
        const std::string target = match.str(1);
        if (target == "privacy")
            WebView::Show(PRIVACY_TITLE, ZumiroSDK::AgreementPage(ZumiroSDK::PRIVACY_PAGE));
        else if (target == "policy")
            WebView::Show(POLICY_TITLE, ZumiroSDK::AgreementPage(ZumiroSDK::USER_PAGE));
    }
    hrefClick = true;
}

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
    if (isAnswered)
        return;
    isAnswered = true;
    // The dialog goes first, so whatever the answer opens stands on a stack without it.
    Close();
    if (action)
        action(phone, isAgreed);
}
