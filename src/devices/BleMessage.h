/*
 * Gathers the Bluetooth texts as compile-time constants, used without an instance.
 */
#pragma once

// Texts of Bluetooth errors and answers.
struct BleMessage {
    // Asks, in Chinese, whether to turn on Bluetooth, which was found to be off.
    static constexpr const char* BLUETOOTH_MESSAGE_ENABLE = "检测到蓝牙未开启，是否开启蓝牙？";
    // Says that Bluetooth functions cannot be used without the authorization.
    static constexpr const char* BLUETOOTH_MESSAGE_PERMISSION = "未取得蓝牙授权，将无法使用蓝牙功能。";
    static constexpr const char* BLUETOOTH_MESSAGE_UNKNOWN = "蓝牙：未知错误。";
    // This and the next two are answers to a request; the ERROR texts after them name a state of
    // Bluetooth LE.
    static constexpr const char* BLUETOOTH_PERMISSION_REFUSE = "Bluetooth Permission: Refuse";
    static constexpr const char* BLUETOOTH_ENABLE_AGREE = "Bluetooth Enable: Agree";
    static constexpr const char* BLUETOOTH_ENABLE_REFUSE = "Bluetooth Enable: Refuse";
    static constexpr const char* BLUETOOTH_ERROR_NOTAVAILABLE = "Bluetooth LE Not Available";
    static constexpr const char* BLUETOOTH_ERROR_NOTENABLED = "Bluetooth LE Not Enabled";
    static constexpr const char* BLUETOOTH_ERROR_NOTSUPPORTED = "Bluetooth LE Not Supported";
    static constexpr const char* BLUETOOTH_ERROR_NOTAUTHORIZED = "Bluetooth LE Not Authorized";
    static constexpr const char* BLUETOOTH_ERROR_POWEREDOFF = "Bluetooth LE Powered Off";
    static constexpr const char* BLUETOOTH_ERROR_UNKNOWN = "Bluetooth LE Unknown";
};
