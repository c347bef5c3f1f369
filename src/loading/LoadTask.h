#pragma once

#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loading/AssetReference.h"
#include "loading/ILoadTask.h"
#include "platform/core/Event.h"
#include "platform/log/Log.h"

// The base of every load task: the bundles it still waits for, the bundles it holds one use
// of each, and its step. Created by ResourcesLoader, kept in its task lists until the step ran
// and by the holder until it is given back. Main thread only.
template<> class LoadTask<void> : public ILoadTask, public std::enable_shared_from_this<LoadTask<void>> {
public:
    ~LoadTask() override = default;

    Event<LoadTask<>&> onTaskReady; // raised when the last awaited bundle arrives
    std::vector<std::string> loadingBundles;
    std::vector<std::pair<std::string, std::shared_ptr<AssetReference>>> bundles; // each holds one use
    bool autoUnload = true;

    bool IsLoaded() const { return loadingBundles.empty(); }
    // Given back by its holder: its step never runs and bundles still on their way are let go.
    bool IsReleased() const { return isReleased; }

    // The task's step; runs once, on the main thread, in the loader's frame step.
    virtual void Execute();
    virtual const char* KindName() const { return "LoadTask"; }

    // A bundle entry arrived (opened, or found missing or damaged).
    void OnBundleLoaded(const std::string& name, const std::shared_ptr<AssetReference>& entry);
    // The entry took a use for this task and will deliver itself when it opens.
    void Await(const std::shared_ptr<AssetReference>& entry);
    // Returns one use of every bundle received, when autoUnload is set or force.
    void Unload(bool force);
    // The holder gave the handle back: returns every use and cancels what is still awaited.
    void Release();

protected:
    LoadTask() = default;

    // The bundle entry received under this name, or null.
    AssetReference* InHand(std::string_view name) const;
    // The asset at the path of a bundle received; null when either is missing.
    template<LoadableAsset T> std::shared_ptr<const T> AssetOf(std::string_view bundle, const std::string& path) const {
        AssetReference* entry = InHand(bundle);
        return entry && !path.empty() ? entry->template LoadAsset<T>(path) : nullptr;
    }
    // Calls the callback once (it is dropped first, with what it holds), then returns the uses
    // when the task returns them by itself.
    template<typename Callback, typename... Args> void Answer(Callback& callback, Args&&... args) {
        Callback call = std::move(callback);
        callback = nullptr;
        Invoke([&] { call(std::forward<Args>(args)...); });
        Unload(false);
    }
    // What callbacks receive as the handle: none when the task returns its uses by itself.
    LoadTaskHandle CallbackHandle();
    // A failing callback is logged and does not stop the frame.
    template<typename F> void Invoke(F&& call) {
        try {
            std::forward<F>(call)();
        } catch (const std::exception& e) {
            Log::Error("{} callback failed: {}", KindName(), e.what());
        } catch (...) {
            Log::Error("{} callback failed", KindName());
        }
    }

private:
    friend class TaskReference;
    enum class Place { None, Waiting, Ready };

    std::vector<std::weak_ptr<AssetReference>> awaited; // entries whose refTasks list this task
    bool isReleased = false;
    Place place = Place::None;
    std::list<std::shared_ptr<LoadTask<>>>::iterator position; // valid while place is not None
    Subscription listHook;                                     // the task lists' onTaskReady handler
};

// Loads one asset of type T from one bundle.
template<typename T> class LoadTask final : public LoadTask<> {
public:
    using Callback = std::function<void(std::shared_ptr<const T>, LoadTaskHandle)>;

    std::string assetBundleName;
    std::string assetPath;
    Callback callback;

    const char* KindName() const override { return "LoadTask"; }

    void Execute() override {
        if (callback)
            Answer(callback, AssetOf<T>(assetBundleName, assetPath), CallbackHandle());
    }
};
