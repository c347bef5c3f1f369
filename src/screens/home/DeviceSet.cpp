/*
 * Presents the Bluetooth scanner's device list as a data set without keeping a copy. Every call
 * reads the list again, so a position is valid only until the scanner changes it.
 */
#include "screens/home/DeviceSet.h"

#include <vector>

#include "devices/BleMark.h"
#include "devices/BleTovin.h"

namespace {

const std::vector<DeviceData>* ScannedDevices() {
    BleTovin* scanner = BleTovin::Instance();
    return scanner ? &scanner->Devices() : nullptr;
}

} // namespace

int DeviceSet::Count() const {
    const std::vector<DeviceData>* devices = ScannedDevices();
    return devices ? static_cast<int>(devices->size()) : 0;
}

std::any DeviceSet::GetData(int idx, bool loop) const {
    std::optional<int> at = Wrap(idx, loop);
    if (!at)
        return {};
    // This dereference relies on Wrap giving no position when Count() is 0, which covers a missing
    // scanner. The caller receives a copy of the entry.
    return (*ScannedDevices())[static_cast<std::size_t>(*at)];
}

std::string DeviceSet::GetName(int idx, bool loop) const {
    std::any found = GetData(idx, loop);
    const DeviceData* device = std::any_cast<DeviceData>(&found);
    // The cast gives null for an empty result, so a bad position and a nameless device return the
    // same mark.
    if (!device || device->deviceName.empty())
        return BleMark::MARK_INGORE;
    return device->deviceName;
}

int DeviceSet::GetIndex(const std::any& val) const {
    const DeviceData* wanted = std::any_cast<DeviceData>(&val);
    const std::vector<DeviceData>* devices = ScannedDevices();
    if (!wanted || !devices)
        return -1;
    for (std::size_t i = 0; i < devices->size(); ++i)
        if ((*devices)[i].macAddress == wanted->macAddress)
            return static_cast<int>(i);
    return -1;
}
