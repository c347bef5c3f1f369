#pragma once

#include "platform/core/Ref.h"
#include "ui/GameResultUI.h"

class GameObject;
class Text;
class ViewBinder;

// The free ride's result ("GameUI" "TrainingResultUI"): six figures of the ride in two panels,
// Data_1 when the ride reports power and Data_2 otherwise, whose labels carry the same texts.
class TrainingResultUI final : public GameResultUI {
public:
    Ref<GameObject> Data_1;
    Ref<GameObject> Data_2;
    Ref<Text> power, calorie, ridingPoint, CyclingKM, CyclingMin, avgSpeed;
    Ref<Text> power_1, calorie_1, ridingPoint_1, CyclingKM_1, CyclingMin_1, avgSpeed_1;

    void ShowResult() override;
    std::string Figures() const override;
    void BindFields(ViewBinder& binder) override;
};
