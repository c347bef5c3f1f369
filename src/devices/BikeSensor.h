#pragma once

#include <functional>
#include <string>
#include <utility>

#include "devices/BikeDevice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

// Adds a Bluetooth sensor (cadence or arm band) to a bike's object: its readings go to
// onReading, its connection notices out as the bike's OnConnectStatus. The subscriptions live in
// the bike's own set, so they end with the bike.
template<typename Sensor>
Ref<Sensor> AddBikeSensor(BikeDevice& bike, SubscriptionSet& bikeEvents, std::function<void(int)> onReading) {
    Sensor& sensor = bike.gameObject().template AddComponent<Sensor>();
    bikeEvents.Add(sensor.onValue.Subscribe(std::move(onReading)));
    bikeEvents.Add(
        sensor.onDeviceStatus.Subscribe([&bike](const std::string& name, const std::string& mac,
                                                const std::string& text) { bike.onConnectStatus(name, mac, text); }));
    return Ref<Sensor>(&sensor);
}
