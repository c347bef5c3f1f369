#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "shell/AgreementLinks.h"
#include "ui/UIView.h"

class Button;
class Text;
class Toggle;
class ViewBinder;

// The agreement dialog ("LobbyUI" "AgreeUI") of the phone sign-in: it shows the number, asks the
// rider to tick the agreement and answers its opener once, with (phone, true) on confirm or
// (phone, false) on close. The links of the agreement label open the agreement pages.
class AgreeUI final : public UIView {
public:
    using UserAgree = std::function<void(const std::string& phone, bool isAgreed)>;

    static constexpr const char* CONTENT_FORMAT = "使用手机号{0}登录";
    static constexpr const char* NOT_AGREED = "请点击同意用户协议及隐私政策!";

    UserAgree action;
    Ref<Text> contentText;
    Ref<Toggle> agree;
    Ref<Text> privacy;
    // The tappable areas over the label's two links.
    Ref<Button> privacyLink;
    Ref<Button> policyLink;
    Ref<Button> login;
    Ref<Button> close;

    void BindFields(ViewBinder& binder) override;
    void SetPhone(const std::string& number);
    const std::string& Phone() const { return phone; }
    // The link step: the clicked link's text, its target in the pattern's first group.
    void onHrefClick(const std::string& linkText) { agreementLinks.Open(linkText); }

protected:
    void Start() override;

private:
    void onConfirm();
    void onClose();
    void answer(bool isAgreed);

    std::string phone;
    AgreementLinks agreementLinks;
    bool isAnswered = false;
};
