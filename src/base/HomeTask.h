#pragma once

#include <vector>

#include "base/SingletonBehaviour.h"

// The home screen's pending tasks, kept sorted ascending. Kept across scene loads; start-up
// makes it, a restart destroys it.
class HomeTask final : public SingletonBehaviour<HomeTask> {
public:
    enum class Task { BlueTooth = 1, Game = 2, TeamPK = 3, None = 999 };

    // Appends the task and sorts the list ascending.
    void AddTask(Task task);
    const std::vector<Task>& Tasks() const { return tasks; }
    // Takes the first pending task out of the list; None when there is none.
    Task TakeTask();

protected:
    void Awake() override;

private:
    std::vector<Task> tasks;
};
