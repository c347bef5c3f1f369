#pragma once

#include <memory>

// The handle a load gives its holder. It has no operations of its own: the holder keeps it
// while it uses the asset and gives it back with ResourcesLoader::UnloadAsset. Every handle
// is a LoadTask.
class ILoadTask {
public:
    virtual ~ILoadTask() = default;
    ILoadTask(const ILoadTask&) = delete;
    ILoadTask& operator=(const ILoadTask&) = delete;

protected:
    ILoadTask() = default;
};

// Shared because the loader's task lists and the holder both keep it; none means "no handle".
using LoadTaskHandle = std::shared_ptr<ILoadTask>;

// LoadTask<> is the base of every task kind; LoadTask<T> loads one asset of type T.
template<typename T = void> class LoadTask;
