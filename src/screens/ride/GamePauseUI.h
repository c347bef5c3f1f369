#pragma once

#include <string>

#include "base/GameType.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "screens/ride/RideDialog.h"

class Button;
class GameObject;
class Text;
class Toggle;
class ViewBinder;

// The pause dialog ("GameUI" "GamePauseUI"), opened by the HUD's pause button on top of every
// screen: it names what is paused and offers back (onCancel) and quit (onConfirm), usable once
// its panel has slid in. In FTP it is the exit question as well. It holds the voice-chat switches
// of friend races and the coach switches of coached course rides, which start from the state in
// force, so they are kept from one pause to the next.
class GamePauseUI final : public RideDialog {
public:
    static constexpr float SLIDE_SECONDS = 0.3f;

    // The coach video toggle's state, when the dialog is left with back in a coached course ride.
    static inline Event<bool> PilotVideoActive;

    Ref<GameObject> status;
    Ref<Text> content;
    Ref<Button> back;
    Ref<Button> quit;
    Ref<Toggle> pilotVideo;
    Ref<Toggle> pilot;
    Ref<Toggle> tgl_microphone;
    Ref<Toggle> tgl_voice;
    Ref<GameObject> Tip;
    Ref<Text> tip_content;

    // The title by game type; empty for a ride of no type (the template's text stays).
    static std::string Title(GameType type);
    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;
    void Start() override;

private:
    void onBack();
    void onQuit();
    void wireVoiceSwitches();
    void wireCoachSwitches();
    // The rider's voice switch: every remote rider of the call, when a call is in progress.
    void voiceStep(bool state);
    void applyCoachFigure();

    SubscriptionSet bridgeHeard; // the voice bridge's answers, from the first showing on
};
