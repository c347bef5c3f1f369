#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loading/ILoadTask.h"
#include "loading/ResourceManager.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "ui/UIView.h"

class GameObject;
struct LoginInfo;
class RectTransform;
class Role;
class Text;
class ViewBinder;

// The account chooser ("LobbyUI" "CreateUI") of the maker's edition: one card per saved account
// of this account service and one that registers a new account. A chosen account is checked and
// signed in again and its data loaded (OnRoleDataReady); an expired one goes to the phone screen
// with its number locked. The sign-in screen and the account switch open it.
class CreateUI final : public UIView {
public:
    static constexpr const char* CHOOSE_ACCOUNT = "选择或创建你的账号吧!";
    static constexpr const char* FIRST_ACCOUNT = "创建你的第一个账号吧！";
    static constexpr const char* EXPIRED = "账号已过期，请重新登录！";
    static constexpr const char* NOT_SELECTED = "获取用户信息失败！";
    static constexpr const char* CARD_BRANCH = "CommonUI";
    static constexpr const char* CARD_NAME = "Role";

    static inline Event<UIView*> OnRoleDataReady;

    Ref<Text> info;
    Ref<RectTransform> content;
    Ref<RectTransform> scrollView;
    float itemWidth = 300;
    std::vector<LoadTaskHandle> tasks;

    void BindFields(ViewBinder& binder) override;
    // The cards made so far, in order.
    std::vector<Role*> Cards() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void alignContent();
    void addCard(std::int64_t userId);
    void onCardTemplate(std::int64_t userId, ResourceManager::Template asset, LoadTaskHandle task);
    void onSelecteRole(std::int64_t userId);
    void onTokenChecked(bool isValid, std::int64_t userId);
    void onRoleChecked(const LoginInfo* login, std::int64_t userId);
    void onSelected(std::int64_t userId, bool isSelected);
    void onRemoveRole(std::int64_t userId);
    void onCreateRole(std::int64_t unused);
    void expired(std::int64_t userId);
    Task reRegister(std::int64_t userId);
    void onPhoneScreen(std::string phone, GameObject* screen);
    void onRegisterScreen(GameObject* screen);
    void retry(std::int64_t userId);
    void loadData();
    void onDataLoaded();

    std::vector<Ref<Role>> cards;
};
