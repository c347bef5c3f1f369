#include "ui/GameResultUI.h"

#include "platform/ui/Button.h"
#include "platform/ui/ViewBinder.h"
#include "ui/UIViewRoot.h"

void GameResultUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("end", end);
}

void GameResultUI::Start() {
    // Not through the click-sound wrapper: the end steps play the sound themselves.
    if (Button* button = end.Get())
        button->onClick.AddListener([this] { onEnd(); });
}

void GameResultUI::ShowResult() { onShow.Raise(); }

void GameResultUI::disableEnd() {
    if (Button* button = end.Get())
        button->SetEnabled(false);
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
}

void GameResultUI::onEnd() {
    disableEnd();
    // A solo ride has no room to leave; the room races' screens leave theirs first.
    onConfirm.Raise();
    Close();
}
