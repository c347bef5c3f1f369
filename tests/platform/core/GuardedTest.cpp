/*
 * Checks the callback Guarded makes from a component and one of its methods: it calls the method
 * while the component lives and does nothing afterwards. Heard texts go to a list owned by the
 * test, so they can be read after the listener is gone.
 */
#include "platform/core/Guarded.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

namespace {

// Writes what it hears into the test's list, which outlives it.
class Listener final : public Component {
public:
    void onText(const std::string& text) { heard->push_back(text); }
    void onPair(const std::string& key, int value) { heard->push_back(key + "=" + std::to_string(value)); }

    // Must be set before the first callback, since both methods write through it unchecked.
    std::vector<std::string>* heard = nullptr;
};

class GuardedTest : public EngineTest {};

TEST_F(GuardedTest, CallsTheOwnerWhileItLivesAndNothingOnceItIsDestroyed) {
    std::vector<std::string> heard;
    GameObject& object = GameObject::Create("Listener");
    Listener& listener = object.AddComponent<Listener>();
    listener.heard = &heard;
    std::function<void(const std::string&)> callback = Guarded(&listener, &Listener::onText);

    callback("first");
    Object::Destroy(object);
    Step();
    // The std::function still exists, but its listener does not, so the call must be dropped.
    callback("after");
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

TEST_F(GuardedTest, PassesBoundArgumentsBeforeTheCallbacksOwn) {
    std::vector<std::string> heard;
    Listener& listener = GameObject::Create("Listener").AddComponent<Listener>();
    listener.heard = &heard;
    std::function<void(int)> callback = Guarded(&listener, &Listener::onPair, std::string("speed"));
    callback(12);
    // The second call shows that the bound text is kept between calls and not moved out by the
    // first.
    callback(13);
    EXPECT_EQ(heard, (std::vector<std::string>{"speed=12", "speed=13"}));
}

} // namespace
