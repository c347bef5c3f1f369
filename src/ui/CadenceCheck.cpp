#include "ui/CadenceCheck.h"

#include "base/Branch.h"
#include "devices/FitnessDevice.h"
#include "ui/ConfirmUI.h"

namespace CadenceCheck {

namespace {

PairingOpener& PairingList() {
    static PairingOpener opener;
    return opener;
}

} // namespace

void Run(std::function<void()> onSet, std::function<void()> onStart) {
    FitnessDevice* device = FitnessDevice::Instance();
    if (device && device->IsCadenceConnected()) {
        onStart();
        return;
    }
    // The maker's edition has no partner host to pair the bike: the rider pairs a sensor here.
    if (Branch::IsMaker() && PairingList()) {
        ConfirmUI::Show(MESSAGE, "直接开始", onStart, "现在就去",
                        [opener = PairingList(), onStart] { opener(onStart); });
        return;
    }
    ConfirmUI::Show(MESSAGE, "直接开始", std::move(onStart), "现在就去", std::move(onSet));
}

void SetPairingList(PairingOpener opener) { PairingList() = std::move(opener); }

} // namespace CadenceCheck
