#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "loading/ILoadTask.h"
#include "loading/LoadedAssets.h"

// One asset a streamed object wants, loaded from its bundle while wanted and given back when
// released. The load in flight is held from the moment it is asked for, so a release before it
// answers gives it back (its answer never comes) and a want that follows starts a fresh one.
// Copies share the state. Main thread only.
template<LoadableAsset T> class StreamedAsset {
public:
    using Completion = std::function<void(std::shared_ptr<const T>)>;

    std::string assetPath;
    std::string assetBundleName;

    // Asks for the asset; the completion runs once (at once when there is no loader or the
    // bundle name is unusable, with none), and only while this want holds.
    void Load(Completion completion);
    void Unload();
    bool IsEnabled() const { return state->enabled; }
    bool HoldsTask() const { return static_cast<bool>(state->task); }

private:
    struct State {
        LoadTaskHandle task;
        bool enabled = false;
        std::uint64_t want = 0;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

// A built-in asset is not in a bundle: its path is missing or outside "Assets/".
bool IsBuiltinResource(const std::string& assetPath);
