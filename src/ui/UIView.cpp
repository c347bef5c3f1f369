/*
 * Runs a screen's life from creation to destruction and passes its requests on to UIViewRoot.
 * Awake subscribes to the invitation events; their handlers are virtual, so a derived screen
 * changes the reaction by overriding them. beforePopInvite decides for the pop-up and for both
 * replies. Close only asks for destruction; the clean-up and the closing notice follow in
 * OnDestroy.
 */
#include "ui/UIView.h"

#include "loading/ResourcesLoader.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/ui/ViewBinder.h"
#include "rooms/UDPClient.h"
#include "ui/IInvitePopup.h"
#include "ui/UIViewRoot.h"

void UIView::Awake() {
    onSize();
    // The lambdas capture this, so the subscriptions must end before the object does; OnDestroy
    // sees to that.
    subscriptions.Add(
        UDPClient::onNoticePk.Subscribe([this](const Messages::M0415_NoticePkResp& resp) { OnNoticePk(resp); }));
    subscriptions.Add(IInvitePopup::beforeAccepted.Subscribe(
        [this](const IInvitePopup::Reply& reply) { beforeInviteAccepted(reply); }));
    subscriptions.Add(IInvitePopup::afterAccepted.Subscribe(
        [this](const IInvitePopup::Reply& reply) { afterInviteAccepted(reply); }));
    subscriptions.Add(IInvitePopup::onAccepted.Subscribe([this](bool accepted) { onInviteAccpeted(accepted); }));
}

void UIView::OnDestroy() {
    // Comes first so that no invitation event reaches a screen being taken down, even one set off
    // by a listener of OnViewClosed.
    subscriptions.Clear();
    ResourcesLoader::UnloadAsset(templateTask);
    templateTask.reset();
    Trace::Line("screen closed: " + gameObject().name());
    // Raised last, once the subscriptions and the template task are given up; listeners get the
    // screen's name, not the object.
    UIViewRoot::OnViewClosed.Raise(gameObject().name());
}

void UIView::BindFields(ViewBinder&) {}

void UIView::OnNoticePk(const Messages::M0415_NoticePkResp& resp) {
    if (!beforePopInvite())
        return;
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root)
        return;
    root->ShowInvite(resp);
}

void UIView::beforeInviteAccepted(const std::function<void(bool)>& callback) {
    if (callback && beforePopInvite())
        callback(true);
}

void UIView::afterInviteAccepted(const std::function<void(bool)>& callback) {
    if (callback && beforePopInvite())
        callback(true);
}

// Each live screen subscribes to this event, so one acceptance closes all of them except those
// that override the handler.
void UIView::onInviteAccpeted(bool accepted) {
    if (accepted)
        Close();
}

UIState UIView::uiState() const {
    UIViewRoot* root = UIViewRoot::Instance();
    return root ? root->uiState() : UIState::Home;
}

void UIView::Close() { Object::Destroy(gameObject()); }

void UIView::CloseOtherViews() {
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->CloseAllViewExclude(gameObject().name());
}

void UIView::SetTask(LoadTaskHandle loadTask) {
    // The bundles of view templates stay loaded through their other holders.
    ResourcesLoader::UnloadAsset(loadTask);
    templateTask = std::move(loadTask);
}

LoadTaskHandle UIView::LoadView(const std::string& branch, const std::string& name, ViewCallback callback, int index,
                                bool reuse) {
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root) {
        Log::Error("no screen root: {}/{} cannot open", branch, name);
        // The callback still gets an answer, null, so a caller waiting for it is not left hanging;
        // the null task tells the same to callers that look only at the result.
        if (callback)
            callback(nullptr);
        return nullptr;
    }
    return root->LoadView(branch, name, std::move(callback), index, reuse);
}

void UIView::PromptWithIcon(const std::string& content, float seconds, std::shared_ptr<const Sprite> icon) {
    // Without a root the prompt is dropped silently, unlike LoadView above, which logs an error
    // and answers.
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->PromptWithIcon(content, seconds, std::move(icon));
}

bool UIView::StartGame(GameType gameType, std::int64_t gameID, std::int64_t pilotID) {
    UIViewRoot* root = UIViewRoot::Instance();
    return root && root->StartGame(gameType, gameID, pilotID);
}

bool UIView::EndGame(HomeTask::Task task) {
    UIViewRoot* root = UIViewRoot::Instance();
    return root && root->EndGame(task);
}

bool UIView::NextGame(GameType gameType, std::int64_t gameID) {
    UIViewRoot* root = UIViewRoot::Instance();
    return root && root->NextGame(gameType, gameID);
}
