#include "screens/ride/GamePauseUI.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"
#include "ride/GameController.h"
#include "screens/ride/PilotUI.h"
#include "ui/ComponentExtension.h"
#include "ui/UITool.h"

namespace {

GameType RideType() {
    GameController* controller = GameController::Instance();
    return controller ? controller->gameType() : GameType::Unknown;
}

void ShowParent(Toggle* toggle) {
    if (toggle && toggle->gameObject().parent())
        ComponentExtension::Active(toggle->gameObject().parent());
}

} // namespace

std::string GamePauseUI::Title(GameType type) {
    switch (type) {
    case GameType::Course:
    case GameType::DiyCourse: return "课程暂停";
    case GameType::Training: return "训练暂停";
    case GameType::Grade: return "定级赛暂停";
    case GameType::Champion: return "大奖赛暂停";
    case GameType::FriendPK: return "好友PK赛暂停";
    case GameType::TeamPK: return "组队赛暂停";
    case GameType::FTP: return "中途退出，测试结果可能不准确。\n确定退出测试吗?";
    case GameType::Unknown: break;
    }
    return {};
}

void GamePauseUI::BindFields(ViewBinder& binder) {
    RideDialog::BindFields(binder);
    binder.Bind("status", status);
    binder.Bind("content", content);
    binder.Bind("back", back);
    binder.Bind("quit", quit);
    binder.Bind("pilotVideo", pilotVideo);
    binder.Bind("pilot", pilot);
    binder.Bind("tgl_microphone", tgl_microphone);
    binder.Bind("tgl_voice", tgl_voice);
    binder.Bind("Tip", Tip);
    binder.Bind("tip_content", tip_content);
}

void GamePauseUI::Awake() {
    RideDialog::Awake();
    ComponentExtension::Deactive(back.Get());
    ComponentExtension::Deactive(quit.Get());
    if (RideType() == GameType::FriendPK) {
        ComponentExtension::Deactive(status.Get());
        ComponentExtension::Active(Tip.Get());
        ShowParent(tgl_microphone.Get());
        ShowParent(tgl_voice.Get());
    }
}

void GamePauseUI::Start() {
    if (const std::string title = Title(RideType()); !title.empty()) {
        if (Text* label = content.Get())
            label->SetText(title);
        if (Text* label = tip_content.Get())
            label->SetText(title);
    }
    UITool::AddButtonClickLisitener(back.Get(), [this] { onBack(); });
    UITool::AddButtonClickLisitener(quit.Get(), [this] { onQuit(); });
    GameObject* panel = status.Get();
    if (!panel) {
        ComponentExtension::Active(back.Get());
        ComponentExtension::Active(quit.Get());
        return;
    }
    // The rider can leave the dialog once the panel has come in.
    Vector3 place = panel->transform.localPosition;
    place.x = RectTransform::Of(gameObject()).rect().width;
    RectTransform::Of(*panel).SetLocalPosition(place);
    place.x = 0;
    Tweens::LocalMove(*panel, place, SLIDE_SECONDS).SetEase(Ease::Linear).OnComplete([this] {
        ComponentExtension::Active(back.Get());
        ComponentExtension::Active(quit.Get());
    });
}

void GamePauseUI::onBack() {
    if (Button* button = back.Get(); button && !button->interactable())
        return;
    choose(back.Get(), onCancel);
    const GameType type = RideType();
    if ((type == GameType::Course || type == GameType::DiyCourse) && PilotUI::HasCoach()) {
        Toggle* video = pilotVideo.Get();
        PilotVideoActive.Raise(video ? video->isOn() : true);
    }
}

void GamePauseUI::onQuit() { choose(quit.Get(), onConfirm); }
