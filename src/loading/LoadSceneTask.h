#pragma once

#include <optional>

#include "loading/LoadTask.h"

// Finds the name of a scene in a scene bundle; the caller loads the scene through the engine.
class LoadSceneTask final : public LoadTask<> {
public:
    using Callback = std::function<void(std::optional<std::string>, LoadTaskHandle)>;

    std::string assetBundleName;
    std::string assetPath;
    Callback callback;

    const char* KindName() const override { return "LoadSceneTask"; }
    void Execute() override;
};
