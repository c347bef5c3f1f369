/*
 * Keeps a handler list per key and delivers each message on the caller's stack. The lists hold
 * plain pointers that the bus does not own, so a handler must be removed before it is destroyed.
 */
#include "base/MessageManager.h"

#include <algorithm>

void MessageManager::AddMessageHandler(const std::string& message, IMessageHandler& handler) {
    std::vector<IMessageHandler*>& handlers = messageDict[message];
    // Registering twice for one key has no effect, so one message reaches a handler once and one
    // removal is enough.
    if (std::find(handlers.begin(), handlers.end(), &handler) == handlers.end())
        handlers.push_back(&handler);
}

void MessageManager::RemoveMessageHandler(const std::string& message, IMessageHandler& handler) {
    auto found = messageDict.find(message);
    if (found == messageDict.end())
        return;
    std::vector<IMessageHandler*>& handlers = found->second;
    if (!handlers.empty()) {
        auto position = std::find(handlers.begin(), handlers.end(), &handler);
        if (position == handlers.end())
            return;
        handlers.erase(position);
    }
    // The key goes with its last handler, which keeps HasKey false for a message nobody receives.
    if (handlers.empty())
        messageDict.erase(found);
}

void MessageManager::SendMessage(const std::string& message, const std::any& data) {
    auto found = messageDict.find(message);
    if (found == messageDict.end())
        return;
    if (found->second.empty()) {
        messageDict.erase(found);
        return;
    }
    // A copy, so that a handler that unregisters during the call leaves the walk intact.
    std::vector<IMessageHandler*> handlers = found->second;
    for (IMessageHandler* handler : handlers)
        handler->HandleMessage(message, data);
}
