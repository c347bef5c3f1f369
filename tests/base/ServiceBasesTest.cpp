/*
 * Checks the rules shared by the two singleton bases and the message bus. A component service
 * lives on a game object and a plain store does not, yet both must give one instance, and both
 * must end when the restart notice is raised. The bus tests cover registration, order and removal
 * of handlers. Since all of this is global state, the fixture raises the notice after each test.
 */
#include <vector>

#include "base/MessageManager.h"
#include "base/RestartNotice.h"
#include "base/Singleton.h"
#include "base/SingletonBehaviour.h"
#include "support/EngineTest.h"

namespace {

// The smallest component service. It runs the base Awake first and then keeps its object across
// scene loads, so in these tests a restart or an explicit Destroy has to end it.
class PingService final : public SingletonBehaviour<PingService> {
protected:
    void Awake() override {
        SingletonBehaviour<PingService>::Awake();
        gameObject().DontDestroyOnLoad();
    }
};

class Store final : public Singleton<Store> {
public:
    int value = 0;
};

// A store that answers the restart itself and then runs the base step, as RoleResource does.
class RestartingStore final : public Singleton<RestartingStore> {
public:
    // Static, so that the count can still be read after the restart has forgotten the instance.
    static inline int restarts = 0;

protected:
    void OnRestart() override {
        ++restarts;
        // This base step does the forgetting; without it IsValid would stay true after the
        // restart.
        Singleton::OnRestart();
    }
};

class ServiceBasesTest : public EngineTest {
protected:
    // Clears the services and stores a test has left behind, so the next one starts without them.
    ~ServiceBasesTest() override { RestartNotice().Raise(); }
};

TEST_F(ServiceBasesTest, InitializeTwiceGivesOneInstanceOnAnObjectNamedAfterTheClass) {
    PingService& first = PingService::Initialize();
    PingService& second = PingService::Initialize();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(GameObject::FindAll("PingService").size(), 1u);
    EXPECT_TRUE(PingService::IsValid());
}

TEST_F(ServiceBasesTest, ARestartDestroysServicesAndForgetsStores) {
    PingService::Initialize();
    Store& store = Store::Initialize();
    store.value = 7;
    RestartNotice().Raise();
    EXPECT_FALSE(Store::IsValid());
    // The store is gone as soon as the notice is raised, but the service is checked only after a
    // step, which lets the destruction of its object take effect.
    Step();
    EXPECT_FALSE(PingService::IsValid());
    EXPECT_EQ(GameObject::Find("PingService"), nullptr);
    EXPECT_EQ(Store::Initialize().value, 0) << "a fresh store after the restart";
}

TEST_F(ServiceBasesTest, AStoresOwnRestartStepRunsAndThenForgetsIt) {
    RestartingStore::restarts = 0;
    RestartingStore::Initialize();
    RestartNotice().Raise();
    EXPECT_EQ(RestartingStore::restarts, 1);
    EXPECT_FALSE(RestartingStore::IsValid());
    RestartNotice().Raise(); // Forgotten stores no longer listen.
    EXPECT_EQ(RestartingStore::restarts, 1);
}

TEST_F(ServiceBasesTest, DestroyingAStaleDuplicateKeepsTheLiveInstance) {
    PingService& stale = PingService::Initialize();
    PingService& live = GameObject::Create("Second").AddComponent<PingService>();
    EXPECT_EQ(PingService::Instance(), &live) << "a later object replaces an earlier one";
    // The stale component must not clear the instance pointer when it dies, because the pointer
    // now belongs to the other object.
    Object::Destroy(stale.gameObject());
    Step();
    EXPECT_EQ(PingService::Instance(), &live);
}

// Writes its tag and the message into a journal shared by several handlers, so that one list shows
// both who was called and in which order.
class Handler final : public IMessageHandler {
public:
    explicit Handler(std::vector<std::string>& sink, std::string label) : journal(sink), tag(std::move(label)) {}
    void HandleMessage(const std::string& message, const std::any&) override { journal.push_back(tag + ":" + message); }

private:
    std::vector<std::string>& journal;
    std::string tag;
};

TEST_F(ServiceBasesTest, TheMessageBusCallsHandlersOnceInRegistrationOrder) {
    MessageManager& bus = MessageManager::Initialize();
    std::vector<std::string> journal;
    Handler a(journal, "a");
    Handler b(journal, "b");
    bus.AddMessageHandler(Message::EQUIPMENT_CHANGE, a);
    bus.AddMessageHandler(Message::EQUIPMENT_CHANGE, b);
    // Registering a second time neither adds a call nor moves the handler: the journal below holds
    // "a" once, still ahead of "b".
    bus.AddMessageHandler(Message::EQUIPMENT_CHANGE, a);
    bus.SendMessage(Message::EQUIPMENT_CHANGE);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:equipment_change", "b:equipment_change"}));

    journal.clear();
    bus.SendMessage(Message::HOMEROLECLICK);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(bus.HasKey(Message::HOMEROLECLICK)) << "sending creates no entry";

    bus.RemoveMessageHandler(Message::EQUIPMENT_CHANGE, a);
    bus.RemoveMessageHandler(Message::EQUIPMENT_CHANGE, b);
    EXPECT_FALSE(bus.HasKey(Message::EQUIPMENT_CHANGE)) << "removing the last handler removes the key";
    bus.SendMessage(Message::EQUIPMENT_CHANGE);
    EXPECT_TRUE(journal.empty());
}

} // namespace
