#pragma once

#include <type_traits>

#include "loading/LoadTask.h"

// What the tasks over (bundle, asset path) pairs share: one answer per pair, in pair order,
// and a callback that always gets the handle. Element is the asset, or (path, asset).
template<typename T, typename Element> class LoadPairsTask : public LoadTask<> {
public:
    using Assets = std::vector<Element>;
    using Callback = std::function<void(Assets, LoadTaskHandle)>;

    std::vector<std::pair<std::string, std::string>> res; // normalised bundle name, asset path
    Callback callback;

    void Execute() override {
        if (!callback)
            return;
        Assets assets;
        assets.reserve(res.size());
        for (const auto& [bundle, path] : res) {
            if constexpr (std::is_same_v<Element, std::shared_ptr<const T>>)
                assets.push_back(AssetOf<T>(bundle, path));
            else
                assets.emplace_back(path, AssetOf<T>(bundle, path));
        }
        Answer(callback, std::move(assets), LoadTaskHandle(shared_from_this()));
    }
};
