/*
 * Names the connection states as texts; they are compared whole and with case, so a changed letter
 * makes a state unrecognised.
 */
#pragma once

// The connection-status texts of the BLE plugin. Only "BleConnected" counts as connected.
struct BleStatus {
    // Like BleConnected and BleDisconnected, this settles a connection attempt; the other texts
    // leave its timeout in force.
    static constexpr const char* BLUETOOTH_STATUS_TURNOFF = "BleTurnOff";
    static constexpr const char* BLUETOOTH_STATUS_TURNINGOFF = "BleTurningOff";
    static constexpr const char* BLUETOOTH_STATUS_TURNON = "BleTurnOn";
    static constexpr const char* BLUETOOTH_STATUS_TURNINGON = "BleTurningOn";
    static constexpr const char* BLUETOOTH_STATUS_CONNECTING = "BleConnecting";
    static constexpr const char* BLUETOOTH_STATUS_CONNECTED = "BleConnected";
    static constexpr const char* BLUETOOTH_STATUS_DISCONNECTING = "BleDisconnecting";
    static constexpr const char* BLUETOOTH_STATUS_DISCONNECTED = "BleDisconnected";
    static constexpr const char* BLUETOOTH_STATUS_RECONNECT = "BleReconnect";
};
