#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "screens/ride/HudReadout.h"

class Slider;
class Text;
class ViewBinder;

// The progress bar of the observed rider in the rides with several riders: the distance ridden
// over the ride's distance, and that distance in km.
class GameProgress final : public HudReadout {
public:
    Ref<Slider> progress;
    Ref<Text> label;

    // "12.35公里" for 12,346 m.
    static std::string Kilometres(double metres);
    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Refresh() override { UpdateUI(); }

private:
    void onReady();
    void UpdateUI();
};
