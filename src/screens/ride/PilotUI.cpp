#include "screens/ride/PilotUI.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/ViewBinder.h"
#include "server/ConfigManager.h"
#include "ui/ComponentExtension.h"
#include "ui/UIViewRoot.h"

void PilotUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("video", video);
}

void PilotUI::Awake() {
    UIView::Awake();
    subscriptions.Add(UIViewRoot::beforeEndGame.Subscribe([this] { Close(); }));
}

void PilotUI::OnDestroy() {
    subscriptions.Clear();
    Engine::Current().GetTimers().Cancel(reportTimer);
    UIView::OnDestroy();
}

void PilotUI::Init(GameType gameType, std::int64_t gameID, std::int64_t pilotID, std::function<void(float)> callback) {
    ConfigManager* store = ConfigManager::Instance();
    const Configs::PilotConfig* coach = store ? store->GetPilot(pilotID) : nullptr;
    const Configs::PathConfig* path = store ? store->getPath(gameType, gameID) : nullptr;
    if (!coach || !path) {
        videoAddress.clear();
        ComponentExtension::Deactive(video.Get());
        if (callback)
            callback(1);
        return;
    }
    videoAddress = fmt::format("{}/{}.mp4", coach->ID(), path->Data());
    Log::Info("coach video {}", videoAddress);
    ComponentExtension::Active(video.Get());
    onProgress = std::move(callback);
    reports = 0;
    Engine::Current().GetTimers().Cancel(reportTimer);
    reportTimer = Engine::Current().GetTimers().Every(*this, 1, [this] { report(); });
}

void PilotUI::report() {
    ++reports;
    if (reports >= PREPARE_REPORTS)
        Engine::Current().GetTimers().Cancel(reportTimer);
    if (onProgress)
        onProgress(static_cast<float>(reports) / PREPARE_REPORTS);
}
