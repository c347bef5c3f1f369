/*
 * Closes the dialog on events that end the ride beneath it, and gives derived dialogs one shared
 * path for a button tap.
 */
#include "screens/ride/RideDialog.h"

#include "platform/ui/Button.h"
#include "rooms/UDPClient.h"
#include "screens/ride/GameUI.h"
#include "ui/UIViewRoot.h"

void RideDialog::Awake() {
    UIView::Awake();
    subscriptions.Add(UDPClient::onPkOver.Subscribe([this](const Messages::M0413_PkOverResp&) { Close(); }));
    subscriptions.Add(UDPClient::onRoomOver.Subscribe([this](const Messages::M0404_RoomOverResp&) { Close(); }));
    // A ride left under the dialog takes it along.
    subscriptions.Add(UIViewRoot::beforeEndGame.Subscribe([this] { Close(); }));
    subscriptions.Add(GameUI::onResultOpened.Subscribe([this](GameObject&) { Close(); }));
}

void RideDialog::OnDestroy() {
    subscriptions.Clear();
    onCancel.Clear();
    onConfirm.Clear();
    UIView::OnDestroy();
}

void RideDialog::choose(Button* button, Event<>& choice) {
    if (button) {
        // A button switched off by its first tap stops here, so the choice is raised once.
        if (!button->interactable())
            return;
        button->SetInteractable(false);
    }
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
    // The choice goes out before Close, since OnDestroy clears the listeners.
    choice.Raise();
    Close();
}
