#pragma once

#include <memory>

#include "server/ConfigManager.h"
#include "server/ConfigTestSupport.h"

// The configuration store holding the stand-in's shipped tables, its pictures answered by the
// test asset source in the next frame.
inline ConfigManager& StoreShippedConfiguration() {
    ConfigManager& store = ConfigManager::Initialize();
    store.SetAssets(std::make_unique<TestAssets>(std::make_shared<TestAssets::Shared>()));
    StoreFixtureTables(store);
    return store;
}
