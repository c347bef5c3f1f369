/*
 * Fills the result page of a ride with six figures and can also give them as one line of text.
 * ResultFigures supplies the values, so nothing is computed here; BindFields connects the labels
 * and panels that ShowResult later writes and switches.
 */
#include "screens/ride/TrainingResultUI.h"

#include <string>

#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/ride/ResultFigures.h"
#include "ui/ComponentExtension.h"

void TrainingResultUI::BindFields(ViewBinder& binder) {
    GameResultUI::BindFields(binder);
    binder.Bind("Data_1", Data_1);
    binder.Bind("Data_2", Data_2);
    binder.Bind("power", power);
    binder.Bind("calorie", calorie);
    binder.Bind("ridingPoint", ridingPoint);
    binder.Bind("CyclingKM", CyclingKM);
    binder.Bind("CyclingMin", CyclingMin);
    binder.Bind("avgSpeed", avgSpeed);
    binder.Bind("power_1", power_1);
    binder.Bind("calorie_1", calorie_1);
    binder.Bind("ridingPoint_1", ridingPoint_1);
    binder.Bind("CyclingKM_1", CyclingKM_1);
    binder.Bind("CyclingMin_1", CyclingMin_1);
    binder.Bind("avgSpeed_1", avgSpeed_1);
}

// Without power the fifth entry is an empty string, so the unit "W" does not appear alone.
std::string TrainingResultUI::Figures() const {
    return ResultFigures::Line(
        {ResultFigures::Distance(), ResultFigures::RideTime(), ResultFigures::AvgSpeed(), ResultFigures::Calorie(),
         ResultFigures::HasPower() ? ResultFigures::Power() + " W" : "", "point " + ResultFigures::RidingPoint()});
}

void TrainingResultUI::ShowResult() {
    GameResultUI::ShowResult();
    // labels and texts are matched by position: entry 3 puts Distance into CyclingKM and
    // CyclingKM_1. A new figure needs the same place in both arrays, because the loop takes its
    // bound from labels alone.
    const std::pair<Ref<Text>*, Ref<Text>*> labels[] = {
        {&power, &power_1},         {&calorie, &calorie_1},       {&ridingPoint, &ridingPoint_1},
        {&CyclingKM, &CyclingKM_1}, {&CyclingMin, &CyclingMin_1}, {&avgSpeed, &avgSpeed_1}};
    const std::string texts[] = {ResultFigures::Power(),    ResultFigures::Calorie(),  ResultFigures::RidingPoint(),
                                 ResultFigures::Distance(), ResultFigures::RideTime(), ResultFigures::AvgSpeed()};
    for (std::size_t i = 0; i < std::size(labels); ++i)
        for (Ref<Text>* label : {labels[i].first, labels[i].second})
            ResultFigures::Write(*label, texts[i]);
    const bool hasPower = ResultFigures::HasPower();
    // Exactly one panel is left active; the hidden one has been given its texts too.
    ComponentExtension::SetActive(Data_1.Get(), hasPower);
    ComponentExtension::SetActive(Data_2.Get(), !hasPower);
}
