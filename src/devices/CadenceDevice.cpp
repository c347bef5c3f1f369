/*
 * Describes the cadence sensor to BleDevice through one fixed record: the Java class, log texts,
 * message names, storage tags and the highest rpm. The record is built at first use and then
 * shared.
 */
#include "devices/CadenceDevice.h"

#include "devices/BikeDevice.h"
#include "devices/Tags.h"

namespace {

const BleDevice::Traits& CadenceTraits() {
    static const BleDevice::Traits traits{
        "com.zumiro.android.cadence.KeldaCadenceAndroid",
        "蓝牙: 初始化踏频器SDK",
        "蓝牙: 开始连接踏频器",
        "蓝牙: 断开连接踏频器",
        "AndroidCadenceCallStatus",
        "蓝牙: 踏频器状态 ",
        "AndroidCadenceCallCadence",
        "蓝牙: 踏频器 ",
        Tags::CandenceMacaddress,
        Tags::CandenceBlueName,
        BikeDevice::MAX_RPM,
    };
    return traits;
}

} // namespace

CadenceDevice::CadenceDevice() : BleDevice(CadenceTraits()) {}
