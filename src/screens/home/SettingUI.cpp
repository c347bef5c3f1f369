/*
 * Shows settings held by the sound manager and the screen root as toggle pairs and hands changes
 * back to them. Start copies the owners' values into the toggles first and attaches the handlers
 * second. From then on a toggle change runs through onPairChanged to the pair's apply method,
 * which reads the toggles and calls the owner; the 3D sound pair has an empty one. Going home
 * takes two steps: onBack starts the load, and onHomeOpened either closes this screen or makes the
 * button usable again.
 */
#include "screens/home/SettingUI.h"

#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ViewBinder.h"
#include "playback/SoundManager.h"
#include "ui/ComponentExtension.h"
#include "ui/UIPath.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace {

// An unbound toggle reads as off, so callers need no null check of their own.
bool IsOn(const Ref<Toggle>& toggle) { return toggle && toggle->isOn(); }

// Sets a pair from the owner's value without calling a handler, so the set-up stores nothing. The
// toggle that goes on comes first: a pair's group keeps one of its toggles on.
void ShowPair(const Ref<Toggle>& on, const Ref<Toggle>& off, bool isOn) {
    const Ref<Toggle>& first = isOn ? on : off;
    const Ref<Toggle>& second = isOn ? off : on;
    if (Toggle* live = first.Get())
        live->SetIsOnWithoutNotify(true);
    if (Toggle* live = second.Get())
        live->SetIsOnWithoutNotify(false);
}

} // namespace

void SettingUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("quit", quit);
    binder.Bind("btn_quit", btn_quit);
    for (auto [key, field] : {std::pair{"soundOn", &soundOn},
                              {"soundOff", &soundOff},
                              {"musicOn", &musicOn},
                              {"musicOff", &musicOff},
                              {"sound3DOn", &sound3DOn},
                              {"sound3DOff", &sound3DOff},
                              {"lowQuality", &lowQuality},
                              {"highQuality", &highQuality},
                              {"effectOn", &effectOn},
                              {"effectOff", &effectOff},
                              {"bulletOn", &bulletOn},
                              {"bulletOff", &bulletOff}})
        binder.Bind(key, *field);
    for (auto [key, field] : {std::pair{"effectGroup", &effectGroup},
                              {"privacy", &privacy},
                              {"deleteAccount", &deleteAccount},
                              {"switchAccount", &switchAccount}})
        binder.Bind(key, *field);
}

void SettingUI::showOwnersValues() {
    const SoundManager* sound = SoundManager::Instance();
    // A volume above zero shows as on, so 0.4 and 1.0 look alike here. Without a sound manager
    // both volume pairs show off.
    ShowPair(soundOn, soundOff, sound && sound->SoundVolume() > 0);
    ShowPair(musicOn, musicOff, sound && sound->MusicVolume() > 0);
    const UIViewRoot* root = UIViewRoot::Instance();
    ShowPair(lowQuality, highQuality, root && !root->Quality().empty());
    ShowPair(effectOn, effectOff, root && root->HDR());
    ShowPair(bulletOn, bulletOff, root && root->Bullet());
    // No handler ran for the toggles set above, so the group's visibility has to be set by hand.
    // It must come after the quality pair, whose toggle it reads.
    ComponentExtension::SetActive(effectGroup.Get(), IsOn(highQuality));
}

void SettingUI::Start() {
    // The template's widgets take their own states after the creation step: the owners' values
    // go on them here, before any handler is wired.
    showOwnersValues();
    wirePair(soundOn, soundOff, &SettingUI::applySound);
    wirePair(musicOn, musicOff, &SettingUI::applyMusic);
    wirePair(sound3DOn, sound3DOff, &SettingUI::applySound3D);
    wirePair(lowQuality, highQuality, &SettingUI::applyQuality);
    wirePair(effectOn, effectOff, &SettingUI::applyHDR);
    wirePair(bulletOn, bulletOff, &SettingUI::applyBullet);
    // A plain listener is enough, because onBack plays the click itself.
    if (Button* back = quit.Get())
        back->onClick.AddListener([this] { onBack(); });
    ComponentExtension::SetActive(privacy.Get(), false);
    ComponentExtension::SetActive(deleteAccount.Get(), false);
    ComponentExtension::SetActive(switchAccount.Get(), false);
    if (Button* leave = btn_quit.Get()) {
        leave->gameObject().SetActive(true);
        UITool::AddButtonClickLisitener(leave, [this] { onQuitApp(); });
    }
}

// Both toggles get the same handler, so a change is caught whichever of the two is pressed.
void SettingUI::wirePair(Ref<Toggle>& first, Ref<Toggle>& second, PairHandler apply) {
    for (Ref<Toggle>* toggle : {&first, &second})
        if (Toggle* live = toggle->Get())
            live->onValueChanged.AddListener([this, apply](bool isOn) { onPairChanged(isOn, apply); });
}

// Moving a choice can report twice, once per toggle. The one going on makes the click, while apply
// runs for both; apply is not given isOn but reads the pair, so the last run sees the final state.
void SettingUI::onPairChanged(bool isOn, PairHandler apply) {
    if (isOn)
        if (UIViewRoot* root = UIViewRoot::Instance())
            root->OnClick();
    (this->*apply)();
}

// Switching on asks for full volume, 1.0, whatever lower value was set before.
void SettingUI::applySound() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->SetSound(IsOn(soundOn) ? 1.0f : 0.0f);
}

void SettingUI::applyMusic() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->SetMusic(IsOn(musicOn) ? 1.0f : 0.0f);
}

void SettingUI::applyQuality() {
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root)
        return;
    root->SetQuality(IsOn(lowQuality) ? UIViewRoot::LOW_QUALITY : "");
    // The group follows what the root reports after the change, not the toggle. Hiding it leaves
    // the states of the HDR toggles as they are.
    ComponentExtension::SetActive(effectGroup.Get(), root->HighQuality());
}

void SettingUI::applyHDR() {
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->SetHDR(IsOn(effectOn));
}

void SettingUI::applyBullet() {
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->SetBullet(IsOn(bulletOn));
}

void SettingUI::onBack() {
    Button* back = quit.Get();
    // A disabled button means that a load is already under way, so a further call ends here.
    if (!back || !back->enabled())
        return;
    back->SetEnabled(false); // it answers only once
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
    // This screen stays open during the load and is closed from the callback, so a failed load
    // still leaves the user with a screen.
    LoadView(UIPath::HomeUI.branch, UIPath::HomeUI.name, Guarded(this, &SettingUI::onHomeOpened), 0, false);
}

void SettingUI::onHomeOpened(GameObject* home) {
    if (home) {
        Close();
        return;
    }
    Log::Error("SettingUI: the home screen could not be opened");
    // Undoes the lock set in onBack; otherwise the button would stay dead after a failed load.
    if (Button* back = quit.Get())
        back->SetEnabled(true);
}

void SettingUI::onQuitApp() {
    Close();
    UIViewRoot::QuitApp();
}
