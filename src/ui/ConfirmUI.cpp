/*
 * Builds and adjusts a two-button message dialog. Show asks the screen root to load the view and
 * passes a callback that fills in the message and both buttons before the caller's own callback
 * runs. Awake puts the icon and title into their blank state, so the setters have to run after it,
 * and Start lays out the message and traces what the dialog displays. The title and icon setters
 * lay the message out again, because its margins depend on whether a title and an icon are
 * showing. Both buttons go through setButton, which runs the caller's action and then leaves the
 * dialog.
 */
#include "ui/ConfirmUI.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ui/ComponentExtension.h"
#include "ui/UIPath.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace {

// Distances from the parent's edges to the message. A shown icon widens the left margin from 36 to
// 300; a title moves the top edge down from 44 to 134 and lowers the bottom margin from 302 to
// 276.
constexpr float INSET_SIDE = 36;
constexpr float INSET_LEFT_WITH_ICON = 300;
constexpr float INSET_TOP = 44;
constexpr float INSET_BOTTOM = 302;
constexpr float INSET_TOP_WITH_TITLE = 134;
constexpr float INSET_BOTTOM_WITH_TITLE = 276;

bool IsShowing(const Component* component) { return component && component->gameObject().activeSelf(); }

// Gives the trace text for one button, such as " [label]", or nothing when the button or one of
// its parents is inactive. A visible button without a label gives " []".
std::string ButtonText(const Button* button, const Text* label) {
    return IsShowing(button) && button->gameObject().activeInHierarchy()
               ? " [" + (label ? label->PlainText() : std::string()) + "]"
               : std::string();
}

} // namespace

void ConfirmUI::Show(const std::string& message, const std::string& leftText, std::function<void()> onLeft,
                     const std::string& rightText, std::function<void()> onRight,
                     std::function<void(ConfirmUI*)> opened) {
    UIViewRoot* root = UIViewRoot::Instance();
    // Without a root nothing can be loaded, so the caller learns of it at once through a null
    // dialog.
    if (!root) {
        if (opened)
            opened(nullptr);
        return;
    }
    // Texts and actions are captured by value, so the callback does not depend on the caller's
    // arguments still existing when the view is ready. The left button is set first: hiding it
    // centres the right one, which then gets its own text and action.
    std::function<void(ConfirmUI*)> setUp = [=, onLeft = std::move(onLeft),
                                             onRight = std::move(onRight)](ConfirmUI* dialog) {
        if (dialog)
            dialog->SetMessage(message).SetLeft(!leftText.empty(), onLeft, leftText).SetRight(true, onRight, rightText);
        if (opened)
            opened(dialog);
    };
    root->LoadView<ConfirmUI>(UIPath::ConfirmUI.branch, UIPath::ConfirmUI.name, std::move(setUp));
}

void ConfirmUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("txt_title", txt_title);
    binder.Bind("txt_message", txt_message);
    binder.Bind("img_icon", img_icon);
    binder.Bind("btn_right", btn_right);
    binder.Bind("txt_right", txt_right);
    binder.Bind("txt_left", txt_left);
}

void ConfirmUI::Awake() {
    InnerUITemplate::Awake();
    if (Image* icon = img_icon.Get())
        ComponentExtension::Deactive(icon);
    if (Text* title = txt_title.Get())
        title->SetText("");
}

void ConfirmUI::Start() {
    // Run here as well as in the setters, so a dialog that never had SetTitle or SetIcon called
    // still gets its margins.
    applyVerticalInsets();
    applyHorizontalInsets();
    std::string title = txt_title ? txt_title->PlainText() : std::string();
    std::string message = txt_message ? txt_message->PlainText() : std::string();
    Trace::Line("dialog: " + (title.empty() ? std::string() : title + " | ") + message +
                ButtonText(btn_back.Get(), txt_left.Get()) + ButtonText(btn_right.Get(), txt_right.Get()));
}

// Stretches the message between the parent's bottom and top edges, leaving the horizontal values
// alone. In a parent 600 high it gets 600 - 44 - 302 = 254 without a title and 600 - 134 - 276 =
// 190 with one.
void ConfirmUI::applyVerticalInsets() {
    Text* message = txt_message.Get();
    if (!message)
        return;
    bool hasTitle = txt_title && !txt_title->text().empty();
    float top = hasTitle ? INSET_TOP_WITH_TITLE : INSET_TOP;
    float bottom = hasTitle ? INSET_BOTTOM_WITH_TITLE : INSET_BOTTOM;
    RectTransform& rect = message->rectTransform();
    rect.SetAnchors({rect.anchorMin().x, 0}, {rect.anchorMax().x, 1});
    rect.SetOffsetMin({rect.offsetMin().x, bottom});
    // The upper offset counts outwards from the anchor, so an inset has to be negative.
    rect.SetOffsetMax({rect.offsetMax().x, -top});
}

// The horizontal counterpart, which keeps the vertical values. In a parent 1000 wide the message
// gets 1000 - 36 - 36 = 928, or 1000 - 300 - 36 = 664 beside an icon.
void ConfirmUI::applyHorizontalInsets() {
    Text* message = txt_message.Get();
    if (!message)
        return;
    float left = IsShowing(img_icon.Get()) ? INSET_LEFT_WITH_ICON : INSET_SIDE;
    RectTransform& rect = message->rectTransform();
    rect.SetAnchors({0, rect.anchorMin().y}, {1, rect.anchorMax().y});
    rect.SetOffsetMin({left, rect.offsetMin().y});
    rect.SetOffsetMax({-INSET_SIDE, rect.offsetMax().y});
}

ConfirmUI& ConfirmUI::SetTitle(const std::string& title) {
    if (Text* label = txt_title.Get())
        label->SetText(title);
    // Must follow the text change, since the margins are chosen from the label's current text.
    applyVerticalInsets();
    return *this;
}

ConfirmUI& ConfirmUI::SetMessage(const std::string& message) {
    // An empty message is only logged; the label is still set and the chain goes on.
    if (message.empty())
        Log::Error(EMPTY_MESSAGE_ERROR);
    if (Text* label = txt_message.Get())
        label->SetText(message);
    return *this;
}

ConfirmUI& ConfirmUI::SetIcon(std::shared_ptr<const Sprite> icon) {
    if (Image* image = img_icon.Get()) {
        // Noted before the move, which leaves the pointer empty. A null icon clears the sprite but
        // does not change whether the image is active.
        bool hasIcon = static_cast<bool>(icon);
        image->SetSprite(std::move(icon));
        if (hasIcon)
            ComponentExtension::Active(image);
    }
    applyHorizontalInsets();
    return *this;
}

ConfirmUI& ConfirmUI::SetLayout(TextAnchor alignment, float lineSpace, int minSize, int maxSize) {
    if (Text* label = txt_message.Get()) {
        label->alignment = alignment;
        label->lineSpacing = lineSpace;
        label->resizeTextMinSize = minSize;
        label->resizeTextMaxSize = maxSize;
    }
    return *this;
}

// Shared by SetLeft and SetRight, with own and other swapped. A missing button leaves the dialog
// as it is, and when hiding, the action is dropped because nothing could trigger it.
ConfirmUI& ConfirmUI::setButton(Button* own, Text* ownLabel, Button* other, bool active, std::function<void()> action,
                                const std::string& text) {
    if (!own)
        return *this;
    if (active) {
        if (!own->gameObject().activeSelf())
            own->gameObject().SetActive(true);
        if (ownLabel)
            ownLabel->SetText(text);
        // The action may itself destroy the dialog, so the click handler holds a checked reference
        // and calls onBack only if the dialog still exists. An empty action simply closes.
        Ref<ConfirmUI> self(this);
        UITool::AddButtonClickLisitener(own, [self, action = std::move(action)] {
            if (action)
                action();
            if (self)
                self->onBack();
        });
        return *this;
    }
    // Hiding one button centres the other, once; with the other hidden already nothing changes.
    if (!IsShowing(other))
        return *this;
    own->gameObject().SetActive(false);
    if (ownLabel)
        ownLabel->SetText(text);
    RectTransform& moved = RectTransform::Of(other->gameObject());
    Vector3 local = moved.LocalPosition();
    // Only x is zeroed, so the remaining button keeps its height and depth.
    moved.SetLocalPosition({0, local.y, local.z});
    return *this;
}

ConfirmUI& ConfirmUI::SetRight(bool active, std::function<void()> action, const std::string& text) {
    return setButton(btn_right.Get(), txt_right.Get(), btn_back.Get(), active, std::move(action), text);
}

ConfirmUI& ConfirmUI::SetLeft(bool active, std::function<void()> action, const std::string& text) {
    return setButton(btn_back.Get(), txt_left.Get(), btn_right.Get(), active, std::move(action), text);
}

ConfirmUI& ConfirmUI::SetInfo(const std::string& message, std::function<void()> rightAction) {
    return SetInfo("", message, std::move(rightAction));
}

// Leaves the left button as it was; a caller who wants a single button also hides it with SetLeft.
ConfirmUI& ConfirmUI::SetInfo(const std::string& title, const std::string& message, std::function<void()> rightAction) {
    return SetTitle(title).SetMessage(message).SetRight(true, std::move(rightAction), OK_TEXT);
}

ConfirmUI& ConfirmUI::SetPreUI(const UIViewPath& path) {
    PreUI = path;
    return *this;
}

void ConfirmUI::OnRoleAddress(const Messages::M0409_RoleAddressResp&) { Close(); }

// Capturing this is sound because the subscription is kept in the dialog's own set.
void ConfirmUI::WatchRoleAddress(Event<const Messages::M0409_RoleAddressResp&>& replies) {
    roleAddressWatch.Add(
        replies.Subscribe([this](const Messages::M0409_RoleAddressResp& resp) { OnRoleAddress(resp); }));
}
