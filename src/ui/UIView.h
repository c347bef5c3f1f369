#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/GameType.h"
#include "base/HomeTask.h"
#include "loading/ILoadTask.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/media/Sprite.h"
#include "rooms/Messages.h"
#include "ui/UIMode.h"
#include "ui/UIState.h"

class GameObject;
class ViewBinder;

// Base of every screen: a component on the root object of a view made from a template. It holds
// the template's load task, answers the friend-race invitation hooks, and forwards the common
// requests to the screen root. The creation step is Awake (it subscribes to the room client's
// invitation notices), the destruction step OnDestroy; overrides call the base first.
class UIView : public Component {
public:
    using ViewCallback = std::function<void(GameObject*)>;

    virtual UIMode Mode() const { return UIMode::Orthographic; }
    // Opens the invitation pop-up when beforePopInvite allows.
    virtual void OnNoticePk(const Messages::M0415_NoticePkResp& resp);
    virtual bool beforePopInvite() { return true; }
    // Answers true when a callback is given and beforePopInvite allows; otherwise never answers.
    virtual void beforeInviteAccepted(const std::function<void(bool)>& callback);
    virtual void afterInviteAccepted(const std::function<void(bool)>& callback);
    // Accepted: the screen closes.
    virtual void onInviteAccpeted(bool accepted);
    // Fits the screen to the display; nothing by default.
    virtual void onSize() {}

    // The template fields of the screen; subclasses bind theirs after calling the base.
    virtual void BindFields(ViewBinder& binder);

    UIState uiState() const;
    // Destroys the screen's object at the end of the frame; this is the only way a screen closes.
    void Close();
    void CloseOtherViews();
    // Gives the task back at once and keeps it, so the destruction step gives it back again.
    void SetTask(LoadTaskHandle loadTask);
    const LoadTaskHandle& task() const { return templateTask; }

    LoadTaskHandle LoadView(const std::string& branch, const std::string& name, ViewCallback callback = {},
                            int index = -1, bool reuse = false);
    template<typename T>
    LoadTaskHandle LoadView(const std::string& branch, const std::string& name, std::function<void(T*)> callback,
                            int index = -1, bool reuse = false);
    void PromptWithIcon(const std::string& content, float seconds, std::shared_ptr<const Sprite> icon = nullptr);
    // The scene flow, through the screen root; false when there is no root or it refuses.
    bool StartGame(GameType gameType, std::int64_t gameID, std::int64_t pilotID);
    bool EndGame(HomeTask::Task task);
    bool NextGame(GameType gameType, std::int64_t gameID);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    LoadTaskHandle templateTask;
    SubscriptionSet subscriptions; // The invitation notices and acceptance events, from creation to destruction.
};

#include "ui/UIViewRoot.h"

template<typename T>
LoadTaskHandle UIView::LoadView(const std::string& branch, const std::string& name, std::function<void(T*)> callback,
                                int index, bool reuse) {
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root) {
        if (callback)
            callback(nullptr);
        return nullptr;
    }
    return root->LoadView<T>(branch, name, std::move(callback), index, reuse);
}
