#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

class Button;
class GameObject;
class Image;
class RoleInfo;
struct Sprite;
class Text;
class ViewBinder;

// One card of the account chooser ("CommonUI" "Role"): a saved account (avatar, nickname, level,
// sign-in and forget buttons) or, with the id -1, the card that registers a new account. The
// chooser makes the cards and listens to their three events; a card clears them when destroyed.
class Role final : public Component {
public:
    using RoleInteraction = std::function<void(std::int64_t)>; // user id
    static constexpr const char* REMOVE_QUESTION = "确定删除用户？";

    Ref<GameObject> show;
    Ref<Image> head;
    Ref<Text> nickName;
    Ref<Text> lv;
    Ref<Button> enter;
    Ref<Button> regist;
    Ref<Button> remove;
    std::int64_t userId = -1;

    Event<std::int64_t> onSelecteRole;
    Event<std::int64_t> onRemoveRole;
    Event<std::int64_t> onCreateRole;

    void SetInfo(std::int64_t id);
    void BindFields(ViewBinder& binder);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void onEnter();
    void onRegist();
    void onRemove();
    void removeConfirmed();
    void onHead(std::shared_ptr<const Sprite> sprite);
};
