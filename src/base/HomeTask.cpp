/*
 * Hands out pending tasks lowest enum value first, whatever the order of adding; a task added
 * twice is taken twice.
 */
#include "base/HomeTask.h"

#include <algorithm>

void HomeTask::Awake() {
    SingletonBehaviour<HomeTask>::Awake();
    gameObject().DontDestroyOnLoad();
}

void HomeTask::AddTask(Task task) {
    tasks.push_back(task);
    std::stable_sort(tasks.begin(), tasks.end());
}

HomeTask::Task HomeTask::TakeTask() {
    if (tasks.empty())
        return Task::None;
    Task first = tasks.front();
    tasks.erase(tasks.begin());
    return first;
}
