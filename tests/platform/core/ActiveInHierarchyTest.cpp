/*
 * Checks how the active flags of parents and children combine, and which component callbacks
 * follow from a change. Lamp components write their callbacks to a shared journal, which the tests
 * compare after stepping a frame. The flags themselves are read directly after a change, without a
 * Step.
 */
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

namespace {

// Shared by all tests here, so the fixture clears it before each one.
std::vector<std::string> journal;

class Lamp : public Component {
public:
    explicit Lamp(std::string label) : tag(std::move(label)) {}

protected:
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Update() override { journal.push_back(tag + ".Update"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }

private:
    std::string tag;
};

class ActiveInHierarchyTest : public EngineTest {
protected:
    ActiveInHierarchyTest() { journal.clear(); }
};

TEST_F(ActiveInHierarchyTest, ReparentingUnderAnInactiveParentThenActivatingIt) {
    GameObject& shelf = GameObject::Create("shelf");
    shelf.SetActive(false);
    GameObject& lamp = GameObject::Create("lamp");
    GameObject& bulb = GameObject::Create("bulb", lamp);
    bulb.AddComponent<Lamp>("bulb");
    // Lets the first OnEnable and Update pass, so that the journal then holds only what the
    // reparenting causes.
    Step();
    journal.clear();

    lamp.SetParent(&shelf);
    EXPECT_FALSE(lamp.activeInHierarchy());
    EXPECT_FALSE(bulb.activeInHierarchy());
    EXPECT_TRUE(bulb.activeSelf());
    Step();
    // Only the effective state changed: bulb keeps its own flag, gets one OnDisable and no Update
    // in this frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"bulb.OnDisable"}));

    journal.clear();
    shelf.SetActive(true);
    EXPECT_TRUE(bulb.activeInHierarchy());
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"bulb.OnEnable", "bulb.Update"}));

    journal.clear();
    // Moving out while the shelf is still active changes nothing for bulb, so neither OnDisable
    // nor a second OnEnable may appear.
    lamp.SetParent(nullptr);
    shelf.SetActive(false);
    EXPECT_TRUE(bulb.activeInHierarchy()) << "a root follows only its own flag";
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"bulb.Update"}));
}

TEST_F(ActiveInHierarchyTest, EveryLevelFollowsTheFlagsAboveIt) {
    GameObject& root = GameObject::Create("root");
    GameObject& middle = GameObject::Create("middle", root);
    GameObject& leaf = GameObject::Create("leaf", middle);
    struct Case {
        bool root, middle, leaf;
    };
    // The rows run on the same three objects, so each starts from the flags the row before left,
    // and some change two or three flags at once.
    const Case CASES[] = {{true, true, true},   {false, true, true}, {true, false, true}, {true, true, false},
                          {false, false, true}, {true, true, true},  {false, true, false}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::Message() << c.root << c.middle << c.leaf);
        root.SetActive(c.root);
        middle.SetActive(c.middle);
        leaf.SetActive(c.leaf);
        EXPECT_EQ(root.activeInHierarchy(), c.root);
        EXPECT_EQ(middle.activeInHierarchy(), c.root && c.middle);
        EXPECT_EQ(leaf.activeInHierarchy(), c.root && c.middle && c.leaf);
    }
}

TEST_F(ActiveInHierarchyTest, ACallbackThatDeactivatesTheParentIsSeenByTheSiblingsAfterIt) {
    GameObject& parent = GameObject::Create("parent");
    parent.SetActive(false);
    // Turns the parent off again from inside its activation. The target can be set after
    // AddComponent because the parent is still inactive and OnEnable has not run.
    struct Switch : public Component {
        GameObject* target = nullptr;
        void OnEnable() override { target->SetActive(false); }
    };
    GameObject& first = GameObject::Create("first", parent);
    first.AddComponent<Switch>().target = &parent;
    GameObject& second = GameObject::Create("second", parent);
    second.AddComponent<Lamp>("second");
    // The activation reaches first before second. It must look at the parent's state again after
    // first's callback, or second would be enabled under an inactive parent.
    parent.SetActive(true);
    EXPECT_FALSE(second.activeInHierarchy());
    Step();
    EXPECT_EQ(journal, std::vector<std::string>{}) << "the sibling was never enabled";
}

TEST_F(ActiveInHierarchyTest, ANewChildTakesTheStateOfItsParent) {
    GameObject& parent = GameObject::Create("parent");
    parent.SetActive(false);
    GameObject& child = GameObject::Create("child", parent);
    child.AddComponent<Lamp>("child");
    EXPECT_FALSE(child.activeInHierarchy());
    // A frame passes under the inactive parent without any callback; OnEnable is held back until
    // the parent is activated.
    Step();
    EXPECT_TRUE(journal.empty());
    parent.SetActive(true);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"child.OnEnable", "child.Update"}));
}

} // namespace
