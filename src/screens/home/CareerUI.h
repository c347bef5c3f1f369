#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "ui/InnerUITemplate.h"

class ScrollView;

namespace Configs {
class CareerConfig;
}

// The career ladder ("LobbyUI" "CareerUI"): the start node and one node per rung in a recycling
// list, each rung with its equipment reward above or below the path. Opened by the home screen;
// back returns home.
class CareerUI final : public InnerUITemplate {
public:
    Ref<ScrollView> sv_career;

    // The rungs of the configuration table by level, equal levels in table order.
    static std::vector<const Configs::CareerConfig*> Rungs();

    UIViewPath defaultPreUI() const override { return UIPath::HomeUI; }
    void BindFields(ViewBinder& binder) override;

protected:
    void Start() override;
};
