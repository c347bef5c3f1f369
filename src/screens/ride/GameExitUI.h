#pragma once

#include <string>

#include "base/GameType.h"
#include "platform/core/Ref.h"
#include "screens/ride/RideDialog.h"

class Button;
class Text;
class ViewBinder;

// The exit question ("GameUI" "GameExitUI") that follows the pause dialog's quit in every game
// type but FTP: cancel (onCancel) carries on, confirm (onConfirm) gives the ride up.
class GameExitUI final : public RideDialog {
public:
    Ref<Text> content;
    Ref<Button> cancel;
    Ref<Button> confirm;

    // The question by game type; empty for a ride of no type (the template's text stays).
    static std::string Question(GameType type, bool isUserOver);
    void BindFields(ViewBinder& binder) override;

protected:
    void Start() override;
};
