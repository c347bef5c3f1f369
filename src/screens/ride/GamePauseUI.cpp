/*
 * Runs the pause dialog: its title, the slide-in, the voice switches and the coach switches. Awake
 * hides the buttons and picks the parts that suit the game type; Start sets the texts, wires the
 * switches and slides the panel in, after which the buttons appear. The voice switches act at once
 * through the call bridge. The coach switches are only read when the rider goes back to the ride,
 * so quitting leaves the coach as it was.
 */
#include "screens/ride/GamePauseUI.h"

#include "devices/ALiRTCSDK.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "screens/ride/PilotUI.h"
#include "ui/ComponentExtension.h"
#include "ui/UITool.h"

namespace {

GameType RideType() {
    GameController* controller = GameController::Instance();
    return controller ? controller->gameType() : GameType::Unknown;
}

void ShowParent(Toggle* toggle, bool isShown = true) {
    // Switches the toggle's parent, so whatever else sits under that parent shows and hides with
    // it.
    if (toggle && toggle->gameObject().parent())
        ComponentExtension::SetActive(toggle->gameObject().parent(), isShown);
}

bool IsCoachedCourse() {
    const GameType type = RideType();
    return (type == GameType::Course || type == GameType::DiyCourse) && PilotUI::HasCoach();
}

// The coach's figure in the ride scene, or none.
GameObject* CoachFigure() {
    // Null without a controller, a coach or a figure; the callers treat this as nothing to switch.
    GameController* controller = GameController::Instance();
    GameRole* coach = controller ? controller->Coach() : nullptr;
    return coach ? coach->Role() : nullptr;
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
    // An FTP test gets no separate exit dialog, so the pause title itself asks the question.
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
    // Both buttons stay hidden until the panel has slid in, or until Start finds that there is no
    // panel.
    ComponentExtension::Deactive(back.Get());
    ComponentExtension::Deactive(quit.Get());
    // The friend race swaps the status panel for the tip panel and brings in the microphone and
    // voice switches.
    if (RideType() == GameType::FriendPK) {
        ComponentExtension::Deactive(status.Get());
        ComponentExtension::Active(Tip.Get());
        ShowParent(tgl_microphone.Get());
        ShowParent(tgl_voice.Get());
    }
    // The coach switches mean something only where a coach rides along.
    ShowParent(pilot.Get(), IsCoachedCourse());
}

void GamePauseUI::Start() {
    // Both labels get the title, as the game type decides which panel is in use. An empty title
    // leaves the template's text.
    if (const std::string title = Title(RideType()); !title.empty()) {
        if (Text* label = content.Get())
            label->SetText(title);
        if (Text* label = tip_content.Get())
            label->SetText(title);
    }
    UITool::AddButtonClickLisitener(back.Get(), [this] { onBack(); });
    UITool::AddButtonClickLisitener(quit.Get(), [this] { onQuit(); });
    wireVoiceSwitches();
    wireCoachSwitches();
    GameObject* panel = status.Get();
    // With no panel there is no slide whose end could bring up the buttons, so they are shown
    // right away.
    if (!panel) {
        ComponentExtension::Active(back.Get());
        ComponentExtension::Active(quit.Get());
        return;
    }
    // The rider can leave the dialog once the panel has come in.
    Vector3 place = panel->transform.localPosition;
    // Starts one dialog width to the right and ends at x = 0: a dialog 1920 wide slides the panel
    // from 1920 to 0. Its y and z are kept.
    place.x = RectTransform::Of(gameObject()).rect().width;
    RectTransform::Of(*panel).SetLocalPosition(place);
    place.x = 0;
    Tweens::LocalMove(*panel, place, SLIDE_SECONDS).SetEase(Ease::Linear).OnComplete([this] {
        ComponentExtension::Active(back.Get());
        ComponentExtension::Active(quit.Get());
    });
}

void GamePauseUI::onBack() {
    // Ignores a press while the button is locked, so the choice and the coach switches are not
    // applied again.
    if (Button* button = back.Get(); button && !button->interactable())
        return;
    choose(back.Get(), onCancel);
    if (IsCoachedCourse()) {
        Toggle* video = pilotVideo.Get();
        // Without a video switch the coach's video is taken as on.
        PilotVideoActive.Raise(video ? video->isOn() : true);
        applyCoachFigure();
    }
}

void GamePauseUI::applyCoachFigure() {
    GameObject* figure = CoachFigure();
    Toggle* shown = pilot.Get();
    if (!figure || !shown)
        return;
    // SetActive is called only on a real change, so a figure already in the wanted state is left
    // alone.
    if (figure->activeSelf() != shown->isOn())
        figure->SetActive(shown->isOn());
    Log::Info("{}领航员名字", figure->name());
}

void GamePauseUI::wireVoiceSwitches() {
    // Follows changes reported by the bridge. Setting the toggle without notifying keeps a report
    // from being sent back as a new command.
    bridgeHeard.Add(ALiRTCSDK::onMicrophoneEnable.Subscribe([this](bool on) {
        if (Toggle* toggle = tgl_microphone.Get())
            toggle->SetIsOnWithoutNotify(on);
    }));
    bridgeHeard.Add(ALiRTCSDK::onVoiceEnable.Subscribe([this](bool on) {
        if (Toggle* toggle = tgl_voice.Get())
            toggle->SetIsOnWithoutNotify(on);
    }));
    // Set before the handlers are attached, so that showing the stored switches sends nothing.
    if (Toggle* toggle = tgl_microphone.Get()) {
        toggle->SetIsOnWithoutNotify(ALiRTCSDK::Microphone());
        toggle->onValueChanged.AddListener([](bool on) {
            if (ALiRTCSDK* bridge = ALiRTCSDK::Instance())
                bridge->RtcEnableMicrophone(on);
        });
    }
    if (Toggle* toggle = tgl_voice.Get()) {
        toggle->SetIsOnWithoutNotify(ALiRTCSDK::Voice());
        // Voice goes through voiceStep because the bridge switches it per remote user, while the
        // microphone takes a single call.
        toggle->onValueChanged.AddListener([this](bool on) { voiceStep(on); });
    }
}

void GamePauseUI::voiceStep(bool state) {
    ALiRTCSDK* bridge = ALiRTCSDK::Instance();
    // Outside a call there are no remote users to switch, so the change is not passed on.
    if (!bridge || !bridge->RtcIsInCall())
        return;
    // An empty optional means there is no list to work on, which is different from an empty list,
    // though neither leads to a call.
    const std::optional<std::vector<std::string>> remote = bridge->RtcGetOnlineRemoteUsers();
    if (!remote)
        return;
    // Reaches only the users online at this moment.
    for (const std::string& userId : *remote)
        bridge->RtcEnableVoice(userId, state);
}

void GamePauseUI::wireCoachSwitches() {
    if (!IsCoachedCourse())
        return;
    // The switches start from what is in force: the overlay's video and the figure in the scene.
    if (Toggle* video = pilotVideo.Get()) {
        GameObject* overlay = GameObject::Find("PilotUI");
        const PilotUI* coach = overlay ? overlay->GetComponent<PilotUI>() : nullptr;
        // Shows as on when there is no overlay or it carries no PilotUI, the same default that
        // onBack uses.
        video->SetIsOnWithoutNotify(!coach || coach->IsVideoShown());
    }
    if (Toggle* figure = pilot.Get()) {
        const GameObject* shown = CoachFigure();
        // A missing figure also shows as on; applyCoachFigure then has nothing to switch.
        figure->SetIsOnWithoutNotify(!shown || shown->activeSelf());
    }
}

// Passes on the quit alone, without applying the coach switches as onBack does.
void GamePauseUI::onQuit() { choose(quit.Get(), onConfirm); }
