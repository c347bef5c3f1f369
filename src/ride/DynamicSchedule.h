#pragma once

#include <cstdint>
#include <queue>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class DynamicBasic;

// The timers of every streamed object on one heap ordered by due time, so a frame costs only the
// tests that are due. Made on first use in the scene that is active then; an entry of an object
// that is gone is dropped when it comes up.
class DynamicSchedule final : public Component {
public:
    enum class Kind { Bounds, Test };

    static DynamicSchedule& Of();
    void Add(DynamicBasic& object, Kind kind, float seconds);
    std::size_t Count() const { return heap.size(); }
    // Runs what is due by the engine's game time; Update calls it.
    void RunDue(std::int64_t nowTicks);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct Entry {
        std::int64_t dueTicks = 0;
        std::uint64_t order = 0;
        Ref<DynamicBasic> object;
        Kind kind = Kind::Test;
        bool operator>(const Entry& other) const {
            return dueTicks != other.dueTicks ? dueTicks > other.dueTicks : order > other.order;
        }
    };

    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> heap;
    std::uint64_t nextOrder = 0;
    static inline Ref<DynamicSchedule> current;
};
