#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/UIView.h"

class Button;
class ViewBinder;

// Base of every result screen ("GameUI" branch), opened over the HUD when a ride ends and told
// ShowResult once its template has loaded. The end button leads out of the ride: onConfirm is
// heard by whoever leaves the ride. No invitation pops up over a result.
class GameResultUI : public UIView {
public:
    // The rider confirmed the result; the ride is to be left.
    static inline Event<> onConfirm;
    // A result was filled; the pause and exit dialogs close.
    static inline Event<> onShow;

    Ref<Button> end;

    // Fills the screen from the finished ride; overrides call the base first.
    virtual void ShowResult();
    // The figures ShowResult put on show, as one line for the trace ("grade A | 240 kcal").
    virtual std::string Figures() const { return {}; }
    bool beforePopInvite() override { return false; }
    void BindFields(ViewBinder& binder) override;

protected:
    // The start step: wires the end button to onEnd; overrides call it first.
    void Start() override;
    // The base end step: the button goes dead, the click sound, onConfirm, the screen closes.
    virtual void onEnd();
    // The end button's first step of every end: a second tap does nothing.
    void disableEnd();
};
