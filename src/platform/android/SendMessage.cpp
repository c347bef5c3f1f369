/*
 * Queues messages for the main thread and looks the target up by name only on delivery, so the
 * object may appear or vanish between sending and arrival.
 */
#include "platform/android/SendMessage.h"

#include "platform/core/GameObject.h"
#include "platform/core/MainThread.h"
#include "platform/log/Log.h"

namespace android {

namespace {

void Deliver(const std::string& objectName, const std::string& method, const std::string& text) {
    GameObject* target = GameObject::Find(objectName);
    if (!target) {
        Log::Warn("SendMessage {}.{}: no active object of that name", objectName, method);
        return;
    }
    if (!target->SendMessage(method, text))
        Log::Warn("SendMessage {}.{}: no component takes it", objectName, method);
}

} // namespace

void SendMessage(std::string objectName, std::string method, std::string text) {
    // The closure owns the three strings, as the sender may be long gone when it runs.
    MainThread::Post([objectName = std::move(objectName), method = std::move(method), text = std::move(text)] {
        Deliver(objectName, method, text);
    });
}

} // namespace android
