/*
 * Logs lifecycle callbacks as "label.Phase" in one shared journal and compares it with the exact
 * sequence expected after stepping the engine. The fixture's constructor clears the journal,
 * because the global outlives each test. The later tests leave the journal aside and check that a
 * Ref turns false when its target is destroyed, whether the target went directly or with its
 * parent, and however many new objects follow.
 */
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

namespace {

std::vector<std::string> journal;

class Recorder : public Component {
public:
    explicit Recorder(std::string label, int rank = 0) : tag(std::move(label)), order(rank) {}
    int ExecutionOrder() const override { return order; }

protected:
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Start() override { journal.push_back(tag + ".Start"); }
    void Update() override { journal.push_back(tag + ".Update"); }
    void LateUpdate() override { journal.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }

private:
    std::string tag;
    int order;
};

class ComponentLifecycleTest : public EngineTest {
protected:
    ComponentLifecycleTest() { journal.clear(); }
};

TEST_F(ComponentLifecycleTest, RunsThePhasesInOrderAndDestroysAtTheEndOfTheFrame) {
    GameObject& object = GameObject::Create("Rider");
    object.AddComponent<Recorder>("a");
    // Awake and OnEnable have already run inside AddComponent, because the object is active; Start
    // waits for the first frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));

    journal.clear();
    Ref<GameObject> ref(&object);
    // Destroy only schedules the end: the object still gets Update and LateUpdate in the next
    // Step, and OnDisable and OnDestroy follow after them.
    Object::Destroy(object);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(ComponentLifecycleTest, InactiveObjectsWakeWhenActivatedAndDisableWhenDeactivated) {
    GameObject& object = GameObject::Create("Hidden");
    // The object is switched off before the component is added, so AddComponent must not call
    // Awake. Awake, OnEnable and Start then all wait for the activation below.
    object.SetActive(false);
    object.AddComponent<Recorder>("h");
    Step();
    EXPECT_TRUE(journal.empty());

    object.SetActive(true);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"h.Awake", "h.OnEnable", "h.Start", "h.Update", "h.LateUpdate"}));

    journal.clear();
    object.SetActive(false);
    Step();
    // Deactivation gives OnDisable alone: the object still exists, so there is no OnDestroy, and
    // the Step adds no updates.
    EXPECT_EQ(journal, (std::vector<std::string>{"h.OnDisable"}));
}

TEST_F(ComponentLifecycleTest, ExecutionOrderComesBeforeCreationOrder) {
    // Creation order is the reverse of rank order here (10, 0, -5), so falling back to creation
    // order would give late, plain, first.
    AddObjectWith<Recorder>("late", "late", 10);
    AddObjectWith<Recorder>("plain", "plain", 0);
    AddObjectWith<Recorder>("first", "first", -5);
    Step();
    // The first frame also logs Awake, OnEnable and Start, so it is dropped and an ordinary frame
    // is compared.
    journal.clear();
    Step();
    // The Update pass finishes for all three objects before the first LateUpdate begins.
    EXPECT_EQ(journal, (std::vector<std::string>{"first.Update", "plain.Update", "late.Update", "first.LateUpdate",
                                                 "plain.LateUpdate", "late.LateUpdate"}));
}

TEST_F(ComponentLifecycleTest, ChildrenDieWithTheirParentAndTheirRefsTurnFalse) {
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", parent);
    Recorder& recorder = child.AddComponent<Recorder>("c");
    Ref<GameObject> childRef(&child);
    Ref<Recorder> componentRef(&recorder);
    EXPECT_EQ(GameObject::Find("Parent/Child"), &child);

    // Only the parent is named here; the child and its component must go in the same Step.
    Object::Destroy(parent);
    Step();
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(componentRef.Get(), nullptr);
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
}

// Life tokens are pooled: the token a Ref still holds is not handed to a newer object.
TEST_F(ComponentLifecycleTest, RefsOfDestroyedObjectsStayFalseWhileNewObjectsTakeTheirPlace) {
    std::vector<Ref<Recorder>> gone;
    for (int i = 0; i < 300; ++i)
        gone.emplace_back(&GameObject::Create("Old").AddComponent<Recorder>("old"));
    const Ref<Recorder> survivor(&GameObject::Create("Survivor").AddComponent<Recorder>("s"));
    for (const Ref<Recorder>& ref : gone)
        Object::Destroy(ref->gameObject());
    Step();
    std::vector<Ref<Recorder>> fresh;
    // The 300 old Refs still hold their tokens. Making twice as many new objects means a token
    // recycled too early would very likely be reused and turn an old Ref true again.
    for (int i = 0; i < 600; ++i)
        fresh.emplace_back(&GameObject::Create("New").AddComponent<Recorder>("new"));

    for (const Ref<Recorder>& ref : gone)
        EXPECT_FALSE(ref);
    for (const Ref<Recorder>& ref : fresh)
        EXPECT_TRUE(ref);
    EXPECT_TRUE(survivor);
    // Dropping the old Refs gives up their hold on the tokens. Destroying the survivor afterwards
    // must turn only its own Ref false and leave the 600 fresh ones true.
    gone.clear();
    Object::Destroy(survivor->gameObject());
    Step();
    EXPECT_FALSE(survivor);
    for (const Ref<Recorder>& ref : fresh)
        EXPECT_TRUE(ref) << "an object made after the tokens of the old ones came back";
}

TEST_F(ComponentLifecycleTest, ConvertedCopiedAndEmptyRefsAgreeWithTheObjectTheyName) {
    GameObject& object = GameObject::Create("Rider");
    Recorder& recorder = object.AddComponent<Recorder>("r");
    const Ref<Recorder> original(&recorder);
    // A Ref to the derived class converts to a Ref to its base and follows the same object.
    const Ref<Component> converted(original);
    const Ref<Recorder> copied = original;
    Ref<Recorder> reset(&recorder);
    // Reset empties this one Ref; the object and the other Refs to it are untouched.
    reset.Reset();
    const Ref<Recorder> empty;
    EXPECT_TRUE(converted);
    EXPECT_EQ(converted.Get(), &recorder);
    EXPECT_TRUE(copied);
    EXPECT_FALSE(reset);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.Get(), nullptr);

    Object::Destroy(object);
    EXPECT_TRUE(converted) << "destruction waits for the end of the frame";
    Step();
    EXPECT_FALSE(original);
    EXPECT_FALSE(converted);
    EXPECT_FALSE(copied);
    EXPECT_EQ(converted.Get(), nullptr);
}

} // namespace
