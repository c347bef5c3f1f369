#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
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
    static constexpr const char* LINK_PATTERN = "<a href=([^>\\n\\s]+)>(.*?)(</a>)";
    static constexpr const char* LINK_COLOR = "#33ECC2"; // (0.2, 0.9254902, 0.7607843)
    static constexpr const char* PRIVACY_TITLE = "隐私协议";
    static constexpr const char* POLICY_TITLE = "用户协议";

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
    void onHrefClick(const std::string& linkText);

protected:
    void Start() override;

private:
    void onConfirm();
    void onClose();
    void answer(bool isAgreed);
    void showLinks();
    // The label's link to that target, empty when it has none.
    std::string linkTo(const std::string& target) const;

    std::string phone;
    std::vector<std::string> links; // the link markup of the label, in order
    bool hrefClick = true;          // false while a link is being handled
    bool isAnswered = false;
};
