#pragma once

#include <functional>

#include "platform/core/Ref.h"
#include "ui/UIView.h"

class Button;
class GameObject;
class Toggle;
class ViewBinder;

// The settings screen ("LobbyUI" "SettingUI"), opened from the home screen. Each setting is a pair
// of toggles (on, off) kept in opposite states; a switch calls the service that owns the setting
// (the sound manager, the screen root), which applies and stores it. The screen keeps nothing of
// its own. It goes back home or quits the application.
class SettingUI final : public UIView {
public:
    Ref<Button> quit;     // back to the home screen
    Ref<Button> btn_quit; // quits the application
    Ref<Toggle> soundOn;
    Ref<Toggle> soundOff;
    Ref<Toggle> musicOn;
    Ref<Toggle> musicOff;
    Ref<Toggle> sound3DOn; // the click only, no setting behind it
    Ref<Toggle> sound3DOff;
    Ref<Toggle> lowQuality;
    Ref<Toggle> highQuality;
    Ref<GameObject> effectGroup; // the HDR switch, shown only at high quality
    Ref<Toggle> effectOn;
    Ref<Toggle> effectOff;
    Ref<Toggle> bulletOn;
    Ref<Toggle> bulletOff;
    // Hidden in this edition: nothing reaches them.
    Ref<GameObject> privacy;
    Ref<GameObject> deleteAccount;
    Ref<GameObject> switchAccount;

    void BindFields(ViewBinder& binder) override;

protected:
    void Start() override;

private:
    using PairHandler = void (SettingUI::*)();
    void showOwnersValues();
    void wirePair(Ref<Toggle>& first, Ref<Toggle>& second, PairHandler apply);
    void onPairChanged(bool isOn, PairHandler apply);
    void applySound();
    void applyMusic();
    void applySound3D() {}
    void applyQuality();
    void applyHDR();
    void applyBullet();
    void showEffectGroup();
    void onBack();
    void onQuitApp();
    void onHomeOpened(GameObject* home);
};
