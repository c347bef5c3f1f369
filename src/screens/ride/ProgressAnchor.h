#pragma once

#include "platform/core/Ref.h"
#include "screens/ride/HudReadout.h"

class GameRole;

// Base of the progress bar's markers: each follows the observed rider, refreshes every 0.3 s from
// its first showing and stops with the ride's end.
class ProgressAnchor : public HudReadout {
protected:
    void Awake() override;
    void Start() override { StartRefresh(); }
    void Refresh() override { UpdateUI(); }
    virtual void UpdateUI() = 0;

    Ref<GameRole> target; // the observed rider

private:
    void onSelectedRoleChanged(GameRole& rider);
};
