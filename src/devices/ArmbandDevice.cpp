/*
 * Supplies the arm band's texts, callback names, settings keys and limit to the shared sensor
 * code, which does the work.
 */
#include "devices/ArmbandDevice.h"

#include "devices/BikeDevice.h"
#include "devices/Tags.h"

namespace {

const BleDevice::Traits& ArmbandTraits() {
    // Static because BleDevice keeps a reference to it, not a copy.
    static const BleDevice::Traits traits{
        "com.zumiro.android.arm.KeldaArmBandAndroid",
        "蓝牙: 初始化腕带SDK",
        "蓝牙：开始连接臂带",
        "蓝牙：断开连接臂带",
        "ArmBandConnectStatus",
        "蓝牙：腕带状态",
        "ArmBandRealTimeHeartRate",
        "心率:",
        Tags::ArmBandMacaddress,
        Tags::ArmBandName,
        BikeDevice::MAX_HEART_RATE,
    };
    return traits;
}

} // namespace

ArmbandDevice::ArmbandDevice() : BleDevice(ArmbandTraits()) {}
