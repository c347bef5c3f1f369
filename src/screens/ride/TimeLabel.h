#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "screens/ride/HudReadout.h"

class Text;
class ViewBinder;

// The HUD's ride clock: the mode's caption and the elapsed time, or the time left in FTP and
// course rides; in the FTP test the last five seconds of every step flash red.
class TimeLabel final : public HudReadout {
public:
    Ref<Text> label;
    Ref<Text> time;

    // "{hours:00}:{minutes:00}:{seconds:00}", hours growing past two digits when needed.
    static std::string Clock(int seconds);
    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Refresh() override { ShowGameTime(); }

private:
    void onReady();
    void onEnd();
    void ShowGameTime();
    void pulse();
    Task ShowGameTimeHigh();
};
