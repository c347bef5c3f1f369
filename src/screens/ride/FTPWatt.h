#pragma once

#include "platform/core/Ref.h"
#include "screens/ride/HudReadout.h"

class Text;
class ViewBinder;

// The FTP test's power panel: the bike's power now and the step's target power, counted to each
// new target.
class FTPWatt final : public HudReadout {
public:
    Ref<Text> currentValue;
    Ref<Text> targetValue; // always an integer text: a count starts from what it shows

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Refresh() override;

private:
    void onReady();
    void OnWattChanged();

    float watt = 0;
    float targetWatt = 0;
};
