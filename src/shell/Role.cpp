/*
 * Shows one account on a card and turns presses on it into events that carry a user id. SetInfo
 * decides by the sign of the id whether the account part or the register button is visible, then
 * fills in the name, the level and a built-in avatar, which onHead replaces once the record
 * delivers its own picture. Start connects the buttons. Signing in and registering raise their
 * events at once, while removal first goes through a confirmation dialog.
 */
#include "shell/Role.h"

#include <string>

#include "loading/ResourcesLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "server/AccountManager.h"
#include "server/RoleInfo.h"
#include "ui/ConfirmUI.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace {

constexpr const char* ICON_BUNDLE = "Textures/Configs/Icons";

std::shared_ptr<const Sprite> BuiltInHead(bool isMale) {
    const ResourcesLoader* loader = ResourcesLoader::Instance();
    if (!loader)
        return nullptr;
    const std::string name = isMale ? "manhead" : "womanhead";
    return loader->FindAsset<Sprite>(ICON_BUNDLE, "Assets/Textures/Configs/Icons/" + name + ".png");
}

} // namespace

void Role::BindFields(ViewBinder& binder) {
    binder.Bind("show", show);
    binder.Bind("head", head);
    binder.Bind("nickName", nickName);
    binder.Bind("lv", lv);
    binder.Bind("enter", enter);
    binder.Bind("regist", regist);
    binder.Bind("remove", remove);
}

void Role::Start() {
    if (Button* button = enter.Get())
        UITool::AddButtonClickLisitener(button, [this] { onEnter(); });
    if (Button* button = regist.Get())
        UITool::AddButtonClickLisitener(button, [this] { onRegist(); });
    // Connected directly rather than through UITool: removeConfirmed calls the root's OnClick
    // itself, after the rider has agreed.
    if (Button* button = remove.Get())
        button->onClick.AddListener([this] { onRemove(); });
}

void Role::OnDestroy() {
    onSelecteRole.Clear();
    onRemoveRole.Clear();
    onCreateRole.Clear();
}

// Zero counts as a saved account: id 0 shows the account part and hides the register button, -1
// does the opposite.
void Role::SetInfo(std::int64_t id) {
    userId = id;
    if (GameObject* account = show.Get())
        account->SetActive(id >= 0);
    if (Button* button = regist.Get())
        button->gameObject().SetActive(id < 0);
    AccountManager* accounts = AccountManager::Instance();
    // A negative id is not looked up. Without a record the visibility set above stands, but
    // picture and labels keep what they had.
    RoleInfo* record = accounts && id >= 0 ? accounts->GetRoleInfo(id) : nullptr;
    if (!record)
        return;
    // Fills only an empty picture, so a sprite already there stays until onHead replaces it.
    if (Image* picture = head.Get(); picture && !picture->sprite())
        picture->SetSprite(BuiltInHead(record->IsMale()));
    record->LoadResource(Guarded(this, &Role::onHead));
    if (Text* label = nickName.Get())
        label->SetText(record->UserName());
    if (Text* label = lv.Get())
        label->SetText("LV" + std::to_string(record->Level()));
}

// A null sprite leaves the current avatar in place.
void Role::onHead(std::shared_ptr<const Sprite> sprite) {
    Image* picture = head.Get();
    if (!picture || !sprite)
        return;
    picture->SetSprite(std::move(sprite));
    picture->preserveAspect = true;
}

void Role::onEnter() { onSelecteRole.Raise(userId); }

// The button is disabled before the event goes out, so a second press cannot ask for another
// registration; nothing in this class enables it again. Listeners get 0, not the card's userId.
void Role::onRegist() {
    if (Button* button = regist.Get())
        button->SetInteractable(false);
    onCreateRole.Raise(0);
}

void Role::onRemove() {
    ConfirmUI::Show(
        REMOVE_QUESTION, ConfirmUI::CANCEL_TEXT, [] {}, ConfirmUI::OK_TEXT, Guarded(this, &Role::removeConfirmed));
}

void Role::removeConfirmed() {
    if (Button* button = remove.Get())
        button->SetInteractable(false);
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
    // Must come before the destruction, because OnDestroy clears the listeners.
    onRemoveRole.Raise(userId);
    GameObject::Destroy(gameObject());
}
