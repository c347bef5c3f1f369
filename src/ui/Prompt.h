#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "ui/UIView.h"

class Image;
class Task;
class Text;

// A toast ("CommonUI" "Prompt"): a text on a frame shown on top of every screen for a number
// of seconds, counted in the root's top band while it lives. Made by UIViewRoot::Prompt.
class Prompt : public UIView {
public:
    Ref<Image> frame;
    Ref<Text> text;

    // Shows the content at full opacity and destroys the toast the given seconds later (at once
    // for 0 or less); until then it moves itself to the top at the end of every frame.
    void WaitTime(const std::string& content, float seconds);

    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Task stayOnTop();
    void showOpaque();

    TimerId closeTimer;
};
