#pragma once

#include "platform/core/Ref.h"
#include "ui/UIView.h"

class Banner;
class Button;
class ViewBinder;

// The home screen ("LobbyUI" "HomeUI"), on the perspective canvas. Start-up opens it when the
// loading view is full; the scene flow opens it when a ride ends with a pending home task.
// When it starts it makes sure the local-notification service exists, starts the room client
// and fills the advert carousel.
class HomeUI final : public UIView {
public:
    Ref<Button> btn_bluetooth;
    Ref<Banner> banner; // the advert carousel, filled once from the configuration's adverts

    UIMode Mode() const override { return UIMode::Perspective; }
    void BindFields(ViewBinder& binder) override;

    // The Bluetooth entry: the button goes inactive and the device screen opens.
    void onBluetoothClick();
    // The rider's answer to the prompt to connect a bike: the partner host connects it.
    void onSet();

protected:
    void Start() override;

private:
    void initBanner();
};
