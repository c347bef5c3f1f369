#pragma once

#include <any>
#include <string>

// A receiver of the in-process message bus; data is an optional payload implied by the key.
class IMessageHandler {
public:
    virtual ~IMessageHandler() = default;
    virtual void HandleMessage(const std::string& message, const std::any& data) = 0;
};
