/*
 * These tests send text messages to game objects by name and check when and to whom they are
 * delivered. SendMessage only puts a message in a queue, from whichever thread calls it, and the
 * next frame step hands the waiting messages out in order. Delivery looks up the object by name
 * and offers the message to its components through ReceiveMessage. Messages that find no active
 * object or no component that knows the method are dropped.
 */
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/android/SendMessage.h"
#include "platform/core/Component.h"
#include "support/EngineTest.h"

namespace {

// Takes the messages "onValue" and "onStatus" and records them.
class Listener final : public Component {
public:
    std::vector<std::pair<std::string, std::string>> received;

    // The return value tells the sender's side whether this component knows the method. An unknown
    // one is refused before it is recorded, so received holds taken messages only.
    bool ReceiveMessage(const std::string& method, const std::string& text) override {
        if (method != "onValue" && method != "onStatus")
            return false;
        received.emplace_back(method, text);
        return true;
    }
};

class SendMessageDeliveryTest : public EngineTest {};

TEST_F(SendMessageDeliveryTest, DeliversOnTheNextFrameToTheObjectOfThatName) {
    Listener& listener = AddObjectWith<Listener>("BleTovin");
    Listener& other = AddObjectWith<Listener>("Other");

    android::SendMessage("BleTovin", "onValue", "85");
    android::SendMessage("BleTovin", "onStatus", "BleConnected");
    EXPECT_TRUE(listener.received.empty()) << "nothing is delivered inside the call";

    // One step delivers both messages, in the order they were sent, and only to the object with
    // that name.
    Step();
    ASSERT_EQ(listener.received.size(), 2u);
    EXPECT_EQ(listener.received[0], std::make_pair(std::string("onValue"), std::string("85")));
    EXPECT_EQ(listener.received[1], std::make_pair(std::string("onStatus"), std::string("BleConnected")));
    EXPECT_TRUE(other.received.empty());
}

TEST_F(SendMessageDeliveryTest, DeliversMessagesSentFromAnotherThreadInOrder) {
    Listener& listener = AddObjectWith<Listener>("FitnessDevice");
    std::thread sender([] {
        for (int i = 0; i < 50; ++i)
            android::SendMessage("FitnessDevice", "onValue", std::to_string(i));
    });
    // The join makes sure that all 50 messages are queued before the step, so a single step must
    // deliver them all. It also means that received is touched by the main thread alone.
    sender.join();
    Step();
    ASSERT_EQ(listener.received.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(listener.received[static_cast<std::size_t>(i)].second, std::to_string(i));
}

// The target is judged at delivery, and a message for an inactive object is not kept for later.
// After the object wakes up only the new "onStatus" arrives, which gives 1 message and not 2.
TEST_F(SendMessageDeliveryTest, DropsMessagesForMissingOrInactiveObjectsAndUnknownMethods) {
    Listener& sleeping = AddObjectWith<Listener>("WexoSDK");
    sleeping.gameObject().SetActive(false);
    android::SendMessage("WexoSDK", "onStatus", "{}");
    android::SendMessage("Nobody", "onStatus", "{}");
    Step();
    EXPECT_TRUE(sleeping.received.empty());

    sleeping.gameObject().SetActive(true);
    android::SendMessage("WexoSDK", "onSomethingElse", "x");
    android::SendMessage("WexoSDK", "onStatus", "{}");
    Step();
    ASSERT_EQ(sleeping.received.size(), 1u);
    EXPECT_EQ(sleeping.received[0].first, "onStatus");
}

// Both components are on one object. The first answers true for the message, and this must not
// stop it from reaching the second.
TEST_F(SendMessageDeliveryTest, ReachesEveryComponentOfTheObject) {
    GameObject& object = GameObject::Create("FitnessDevice");
    Listener& first = object.AddComponent<Listener>();
    Listener& second = object.AddComponent<Listener>();
    android::SendMessage("FitnessDevice", "onValue", "1");
    Step();
    EXPECT_EQ(first.received.size(), 1u);
    EXPECT_EQ(second.received.size(), 1u);
}

} // namespace
