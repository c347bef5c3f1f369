#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "screens/ride/ProgressAnchor.h"

class GameRole;
class Image;
class Text;
class ViewBinder;

// The observed rider's percent marker on the progress bar (made with the HUD template).
class LabelAnchor final : public ProgressAnchor {
public:
    Ref<Image> background;
    Ref<Text> label;

    // "45.68%" for 0.45678 of the ride.
    static std::string Percent(float fraction);
    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void UpdateUI() override;
};
