#pragma once

#include <optional>

#include "loading/LoadTask.h"

// Loads every asset of type T in one bundle.
template<typename T> class LoadAllAssetsTask final : public LoadTask<> {
public:
    using Assets = std::optional<std::vector<std::shared_ptr<const T>>>; // none: the bundle is not there
    using Callback = std::function<void(Assets, LoadTaskHandle)>;

    std::string assetBundleName;
    Callback callback;

    const char* KindName() const override { return "LoadAllAssetsTask"; }

    void Execute() override {
        if (!callback)
            return;
        Assets assets;
        if (AssetReference* entry = InHand(assetBundleName))
            assets = entry->template LoadAllAssets<T>();
        Answer(callback, std::move(assets), CallbackHandle());
    }
};
