#pragma once

#include <any>
#include <string>

#include "devices/DeviceData.h"
#include "ui/DataSet.h"

// The pairing list's data source: reads the scanner's list of found devices live, so a row
// always shows the entry's current connection status. The inherited list stays empty.
class DeviceSet final : public DataSet<DeviceData> {
public:
    int Count() const override;
    std::any GetData(int idx, bool loop) const override;
    // The device's name, or the mark of a nameless device.
    std::string GetName(int idx, bool loop) const override;
    // The first listed device with the same mac; -1 for none or for anything but a DeviceData.
    int GetIndex(const std::any& val) const override;
};
