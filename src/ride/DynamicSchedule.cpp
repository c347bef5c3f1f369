/*
 * Runs the timed checks of streamed objects. Add stamps an entry with its due tick and a running
 * number that keeps equal ticks in insertion order; Update passes the game time to RunDue, which
 * pops entries until the top one is not yet due. A Bounds entry runs once, while a Test entry is
 * queued again one interval later.
 */
#include "ride/DynamicSchedule.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "ride/DynamicBasic.h"

DynamicSchedule& DynamicSchedule::Of() {
    if (DynamicSchedule* live = current.Get())
        return *live;
    DynamicSchedule& made = GameObject::Create("DynamicSchedule").AddComponent<DynamicSchedule>();
    current = Ref<DynamicSchedule>(&made);
    return made;
}

void DynamicSchedule::OnDestroy() {
    // Another instance may be registered by now; its reference must survive this one's end.
    if (current.Get() == this)
        current.Reset();
}

void DynamicSchedule::Add(DynamicBasic& object, Kind kind, float seconds) {
    heap.push({Engine::Current().GameTicks() + Engine::SecondsToTicks(seconds), nextOrder++, Ref<DynamicBasic>(&object),
               kind});
}

void DynamicSchedule::Update() { RunDue(Engine::Current().GameTicks()); }

void DynamicSchedule::RunDue(std::int64_t nowTicks) {
    const std::int64_t interval = Engine::SecondsToTicks(DynamicBasic::TEST_INTERVAL);
    while (!heap.empty() && heap.top().dueTicks <= nowTicks) {
        // Copied before the pop, which ends the life of the heap's own element.
        Entry entry = heap.top();
        heap.pop();
        DynamicBasic* object = entry.object.Get();
        if (!object)
            continue;
        if (entry.kind == Kind::Bounds) {
            object->CheckBounds();
            continue;
        }
        object->CheckCamera();
        // Counted from the due tick, not from now, so late frames do not make the rhythm drift.
        entry.dueTicks += interval;
        entry.order = nextOrder++;
        heap.push(std::move(entry));
    }
}
