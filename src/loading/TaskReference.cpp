/*
 * Moves tasks from waiting to ready as their bundles arrive and hands the ready ones out in order.
 * A listed task carries its own list iterator, a place tag and, while waiting, a hook on its ready
 * event, so taking it off needs no search. The tag tells which list the iterator belongs to, so
 * list, iterator and tag must change together.
 */
#include "loading/TaskReference.h"

#include "loading/LoadTask.h"

TaskReference::~TaskReference() {
    // Tasks may outlive the lists in their holders' hands; their hooks must not call back here.
    for (const std::shared_ptr<LoadTask<>>& task : waitTask) {
        task->listHook.Release();
        task->place = LoadTask<>::Place::None;
    }
    for (const std::shared_ptr<LoadTask<>>& task : readyTask)
        task->place = LoadTask<>::Place::None;
}

// The task must not be listed yet, as its stored iterator is overwritten.
void TaskReference::AddTask(const std::shared_ptr<LoadTask<>>& task) {
    if (task->IsLoaded()) {
        task->position = readyTask.insert(readyTask.end(), task);
        task->place = LoadTask<>::Place::Ready;
        return;
    }
    task->position = waitTask.insert(waitTask.end(), task);
    task->place = LoadTask<>::Place::Waiting;
    task->listHook = task->onTaskReady.Subscribe([this](LoadTask<>& ready) { onTaskReady(ready); });
}

void TaskReference::onTaskReady(LoadTask<>& task) {
    if (task.place != LoadTask<>::Place::Waiting)
        return;
    // The list may hold the last reference, so this copy keeps the task alive across the erase.
    std::shared_ptr<LoadTask<>> held = *task.position;
    waitTask.erase(task.position);
    task.listHook.Release();
    task.position = readyTask.insert(readyTask.end(), std::move(held));
    task.place = LoadTask<>::Place::Ready;
}

std::shared_ptr<LoadTask<>> TaskReference::TakeReady() {
    if (readyTask.empty())
        return nullptr;
    std::shared_ptr<LoadTask<>> task = std::move(readyTask.front());
    readyTask.pop_front();
    task->place = LoadTask<>::Place::None;
    return task;
}

void TaskReference::Remove(LoadTask<>& task) {
    // The iterator means something only while the task is listed, hence the check before it is
    // followed.
    std::shared_ptr<LoadTask<>> keep = task.place == LoadTask<>::Place::None ? nullptr : *task.position;
    switch (task.place) {
    case LoadTask<>::Place::Waiting:
        task.listHook.Release();
        waitTask.erase(task.position);
        break;
    case LoadTask<>::Place::Ready: readyTask.erase(task.position); break;
    case LoadTask<>::Place::None: break;
    }
    task.place = LoadTask<>::Place::None;
}

void TaskReference::UnloadAll() {
    // Both lists are taken over first, so anything Unload sets off finds them empty and cannot
    // disturb the loops below.
    std::list<std::shared_ptr<LoadTask<>>> waiting = std::move(waitTask);
    std::list<std::shared_ptr<LoadTask<>>> ready = std::move(readyTask);
    waitTask.clear();
    readyTask.clear();
    for (const std::shared_ptr<LoadTask<>>& task : waiting) {
        task->listHook.Release();
        // Cleared before Unload, so that a Remove of this task from there does nothing.
        task->place = LoadTask<>::Place::None;
        task->Unload(false);
    }
    for (const std::shared_ptr<LoadTask<>>& task : ready) {
        task->place = LoadTask<>::Place::None;
        task->Unload(false);
    }
}
