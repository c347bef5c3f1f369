/*
 * Checks which components the engine updates in a frame and in what sequence, while components are
 * added, removed or destroyed, even in the middle of a phase. Components append their labels to a
 * shared list; NextFrameUpdates clears it, steps one frame and returns what was written. The
 * expected order is execution order first, then creation order among equals, and ComponentCount
 * confirms that destroyed components have left the engine.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

namespace {

std::vector<std::string> updates;

// Writes its label on every Update and runs the optional action once, on its first Update.
class Marker : public Component {
public:
    explicit Marker(std::string label, int rank = 0) : tag(std::move(label)), order(rank) {}
    int ExecutionOrder() const override { return order; }
    std::function<void()> once;

protected:
    void Update() override {
        updates.push_back(tag);
        // The exchange empties the member before the call, so the action cannot run again on a
        // later Update, and the callable lives in a temporary while it runs.
        if (once)
            std::exchange(once, nullptr)();
    }

private:
    std::string tag;
    int order;
};

class ComponentListOrderTest : public EngineTest {
protected:
    ComponentListOrderTest() { updates.clear(); }

    Marker& Add(const std::string& label, int rank = 0) { return AddObjectWith<Marker>(label, label, rank); }

    // The labels updated in the next frame.
    std::vector<std::string> NextFrameUpdates() {
        updates.clear();
        Step();
        return updates;
    }
};

TEST_F(ComponentListOrderTest, DestroyingDuringAPhaseKeepsTheOthersInCreationOrder) {
    Add("a");
    Marker& b = Add("b");
    Add("c");
    Marker& d = Add("d");
    Add("e");
    Step();
    // In the middle of the Update pass b destroys d, which has not run yet this frame, and then
    // itself. Both stay in the list until the frame ends.
    b.once = [&] {
        Object::Destroy(d.gameObject());
        Object::Destroy(b.gameObject());
    };
    EXPECT_EQ(NextFrameUpdates(), (std::vector<std::string>{"a", "b", "c", "d", "e"}))
        << "destruction waits for the end of the frame";
    // Repeated frames catch an order that holds right after the removal but shifts later.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(NextFrameUpdates(), (std::vector<std::string>{"a", "c", "e"}));
    }
    EXPECT_EQ(engine().ComponentCount(), 3u);
}

TEST_F(ComponentListOrderTest, ComponentsAddedDuringAPhaseRunFromTheNextFrameInTheirPlace) {
    Add("a");
    Marker& b = Add("b");
    Add("late", 10);
    Step();
    // These three join while the list is being walked. None may run in this frame; from the next,
    // c follows b among rank 0, first leads with -5, and later follows late at rank 10.
    b.once = [&] {
        Add("c");
        Add("first", -5);
        Add("later", 10);
    };
    EXPECT_EQ(NextFrameUpdates(), (std::vector<std::string>{"a", "b", "late"}));
    EXPECT_EQ(NextFrameUpdates(), (std::vector<std::string>{"first", "a", "b", "c", "late", "later"}));
}

TEST_F(ComponentListOrderTest, DestroyingAParentWhoseChildrenAreMidListLeavesTheRestInOrder) {
    GameObject& parent = GameObject::Create("parent");
    parent.AddComponent<Marker>("p");
    Add("x");
    GameObject::Create("child1", parent).AddComponent<Marker>("c1");
    Add("y");
    GameObject& child2 = GameObject::Create("child2", parent);
    child2.AddComponent<Marker>("c2");
    GameObject::Create("grandchild", child2).AddComponent<Marker>("g");
    Add("z", 3);
    // The order follows when components were made and ignores the hierarchy: child c1 runs between
    // the unrelated x and y, and z comes last for its rank of 3.
    EXPECT_EQ(NextFrameUpdates(), (std::vector<std::string>{"p", "x", "c1", "y", "c2", "g", "z"}));

    Ref<GameObject> grandchild(child2.FindChild("grandchild"));
    // One call removes p, c1, c2 and g, which sit at positions 0, 2, 4 and 5 of seven, so the gaps
    // are scattered through the list.
    Object::Destroy(parent);
    Step();
    EXPECT_FALSE(grandchild);
    EXPECT_EQ(NextFrameUpdates(), (std::vector<std::string>{"x", "y", "z"}));
    // New components still find their place after the removal: w goes ahead of z because its rank
    // is 0, while v shares rank 3 with z and follows it.
    Add("w");
    Add("v", 3);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(NextFrameUpdates(), (std::vector<std::string>{"x", "y", "w", "z", "v"}));
    }
    EXPECT_EQ(engine().ComponentCount(), 5u);
}

TEST_F(ComponentListOrderTest, RemovingOneComponentOfAnObjectKeepsItsSiblingComponentsRunning) {
    GameObject& object = GameObject::Create("object");
    object.AddComponent<Marker>("first");
    Marker& second = object.AddComponent<Marker>("second");
    object.AddComponent<Marker>("third");
    Step();
    // Passing the component instead of its object destroys that component alone.
    Object::Destroy(second);
    Step();
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(NextFrameUpdates(), (std::vector<std::string>{"first", "third"}));
    }
    EXPECT_EQ(object.Components().size(), 2u);
}

// Only a late step, or neither step: the engine stops calling what a class does not have, and
// the classes that do keep their order and their count through it.
class LateMarker final : public Component {
public:
    explicit LateMarker(std::string label) : tag(std::move(label)) {}

protected:
    void LateUpdate() override { updates.push_back(tag + " late"); }

private:
    std::string tag;
};

// Overrides nothing, so it never writes a label, yet it still adds to ComponentCount.
class Still final : public Component {};

TEST_F(ComponentListOrderTest, ComponentsWithoutAStepLeaveItsListAndTheOthersKeepTheirOrder) {
    Add("a");
    GameObject& mixed = GameObject::Create("mixed");
    mixed.AddComponent<Still>();
    mixed.AddComponent<LateMarker>("m");
    Add("b");
    Still& still = AddObjectWith<Still>("still");
    Step();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        // The label of m comes last although m was made before b, because the LateUpdate pass
        // starts after the Update pass has ended.
        EXPECT_EQ(NextFrameUpdates(), (std::vector<std::string>{"a", "b", "m late"}));
    }
    // Five are a, b, the two components on mixed, and the one on still.
    EXPECT_EQ(engine().ComponentCount(), 5u);
    Object::Destroy(still.gameObject());
    Object::Destroy(mixed);
    Step();
    // Destroying still takes one away and mixed takes two, which leaves a and b.
    EXPECT_EQ(engine().ComponentCount(), 2u);
    Add("c");
    EXPECT_EQ(NextFrameUpdates(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ComponentListOrderTest, AFinalClassIsFoundByItsExactTypeAndNotOnceDestroyed) {
    GameObject& object = GameObject::Create("object");
    Marker& marker = object.AddComponent<Marker>("marker");
    Still& still = object.AddComponent<Still>();
    EXPECT_EQ(object.GetComponent<Still>(), &still);
    EXPECT_EQ(object.GetComponent<LateMarker>(), nullptr);
    EXPECT_EQ(object.GetComponent<Marker>(), &marker);
    // Asking for the base class matches both components and returns the one added first.
    EXPECT_EQ(object.GetComponent<Component>(), &marker);
    Object::Destroy(still);
    Step();
    EXPECT_EQ(object.GetComponent<Still>(), nullptr);
    EXPECT_EQ(object.GetComponents<Component>().size(), 1u);
}

} // namespace
