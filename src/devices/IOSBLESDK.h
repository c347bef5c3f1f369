#pragma once

#include <cstdint>
#include <string>

#include "base/ConfigJson.h"
#include "platform/core/Component.h"

// A Bluetooth callback record of the other mobile platform. This build carries it for the
// scanner's second scan-result form; nothing here creates or delivers one.
struct IOSBLESDKCallBackData {
    std::int32_t funcnumber = 0;
    std::string identifier;
    std::string value;
    std::string name;
    std::string data;

    CONFIG_FIELDS(IOSBLESDKCallBackData, funcnumber, identifier, value, name, data)
};

// The other mobile platform's Bluetooth bridge: no behaviour in this build.
class IOSBLESDK final : public Component {};
