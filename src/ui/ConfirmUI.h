#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"
#include "platform/ui/TextAnchor.h"
#include "rooms/Messages.h"
#include "ui/InnerUITemplate.h"

class Button;
class Image;
class Text;

// The two-button dialog ("LobbyUI" "ConfirmUI"), opened by Show or set up by chained setters in
// the callback of the screen that opens it. The left button is the inherited back button; either
// button runs its action, then onBack, which closes the dialog (or opens PreUI first).
class ConfirmUI final : public InnerUITemplate {
public:
    static constexpr const char* EMPTY_MESSAGE_ERROR = "没有输入提示信息";
    static constexpr const char* OK_TEXT = "确定";
    static constexpr const char* CANCEL_TEXT = "取消";

    // Opens the dialog on top of the screens with the message and both buttons; an empty leftText
    // hides the left button and centres the right one. opened gets the dialog once it is set up,
    // or none when it could not be made.
    static void Show(const std::string& message, const std::string& leftText, std::function<void()> onLeft,
                     const std::string& rightText, std::function<void()> onRight,
                     std::function<void(ConfirmUI*)> opened = {});

    Ref<Text> txt_title;
    Ref<Text> txt_message;
    Ref<Image> img_icon;
    Ref<Button> btn_right;
    Ref<Text> txt_right;
    Ref<Text> txt_left;

    ConfirmUI& SetTitle(const std::string& title);
    ConfirmUI& SetMessage(const std::string& message);
    ConfirmUI& SetIcon(std::shared_ptr<const Sprite> icon);
    ConfirmUI& SetLayout(TextAnchor alignment, float lineSpace, int minSize, int maxSize);
    ConfirmUI& SetRight(bool active, std::function<void()> action, const std::string& text);
    ConfirmUI& SetLeft(bool active, std::function<void()> action, const std::string& text);
    ConfirmUI& SetInfo(const std::string& message, std::function<void()> rightAction);
    ConfirmUI& SetInfo(const std::string& title, const std::string& message, std::function<void()> rightAction);
    ConfirmUI& SetPreUI(const UIViewPath& path);

    // Closes the dialog; a screen subscribes it to the room client's address replies with
    // WatchRoleAddress while the room link is down.
    void OnRoleAddress(const Messages::M0409_RoleAddressResp& resp);
    void WatchRoleAddress(Event<const Messages::M0409_RoleAddressResp&>& replies);

    bool beforePopInvite() override { return false; }
    UIViewPath defaultPreUI() const override { return UIPath::Default; }
    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;
    void Start() override;

private:
    void applyVerticalInsets();
    void applyHorizontalInsets();
    ConfirmUI& setButton(Button* own, Text* ownLabel, Button* other, bool active, std::function<void()> action,
                         const std::string& text);

    SubscriptionSet roleAddressWatch; // Released with the dialog.
};
