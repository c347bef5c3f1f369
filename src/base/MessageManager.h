#pragma once

#include <any>
#include <map>
#include <string>
#include <vector>

#include "base/IMessageHandler.h"
#include "base/Message.h"
#include "base/Singleton.h"

// The in-process bus from a string key to an ordered list of handlers. Handlers register when
// they are created and unregister when they are destroyed, so the list never names a dead one.
class MessageManager final : public Singleton<MessageManager> {
public:
    void AddMessageHandler(const std::string& message, IMessageHandler& handler);
    void RemoveMessageHandler(const std::string& message, IMessageHandler& handler);
    // Calls every handler of the key in registration order, synchronously.
    void SendMessage(const std::string& message, const std::any& data = {});

    bool HasKey(const std::string& message) const { return messageDict.contains(message); }

private:
    std::map<std::string, std::vector<IMessageHandler*>> messageDict;
};
