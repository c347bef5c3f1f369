#include "ui/CadenceCheck.h"

#include "devices/FitnessDevice.h"
#include "ui/ConfirmUI.h"

namespace CadenceCheck {

void Run(std::function<void()> onSet, std::function<void()> onStart) {
    FitnessDevice* device = FitnessDevice::Instance();
    if (device && device->IsCadenceConnected()) {
        onStart();
        return;
    }
    ConfirmUI::Show(MESSAGE, "直接开始", std::move(onStart), "现在就去", std::move(onSet));
}

} // namespace CadenceCheck
