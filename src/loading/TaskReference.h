#pragma once

#include <cstddef>
#include <list>
#include <memory>

#include "loading/ILoadTask.h"

// The loader's task lists: tasks still waiting for bundles, and tasks whose bundles are all in
// hand and whose step has not run. Owned by ResourcesLoader; main thread only.
class TaskReference {
public:
    TaskReference() = default;
    TaskReference(const TaskReference&) = delete;
    TaskReference& operator=(const TaskReference&) = delete;
    ~TaskReference();

    // Ready tasks go to the end of readyTask; others wait until their last bundle arrives.
    void AddTask(const std::shared_ptr<LoadTask<>>& task);
    // The first ready task, taken off the list; null when none is ready.
    std::shared_ptr<LoadTask<>> TakeReady();
    // Takes the task off whichever list holds it.
    void Remove(LoadTask<>& task);
    // Every listed task returns its uses (without force) and the lists are emptied.
    void UnloadAll();

    std::size_t WaitingCount() const { return waitTask.size(); }
    std::size_t ReadyCount() const { return readyTask.size(); }

private:
    void onTaskReady(LoadTask<>& task);

    std::list<std::shared_ptr<LoadTask<>>> waitTask;
    std::list<std::shared_ptr<LoadTask<>>> readyTask;
};
