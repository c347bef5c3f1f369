/*
 * The parts of a hub request that need no reply type: the token lookup, empty without an account
 * manager, and the posted no-client answer.
 */
#include "server/HubRequest.h"

#include "platform/core/MainThread.h"
#include "platform/log/Log.h"
#include "server/AccountManager.h"

std::string HubRequest::Token() {
    const AccountManager* accounts = AccountManager::Instance();
    return accounts ? accounts->Token() : std::string();
}

void HubRequest::NoClient(const std::string& path, const std::function<void()>& answer) {
    Log::Error("DataHandler: no HTTP client for {}", path);
    MainThread::Post(answer);
}
