/*
 * These tests call Java classes from C++ through a registry of simulated classes. A class is
 * registered under its name with a table of methods, and JavaClass looks up the name, then the
 * method, then the argument types. Problems on the way come back as a failed Result whose message
 * names the matching Java exception. A registration lasts as long as its Subscription, so each
 * test keeps that in a local variable while it makes its calls.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/android/JavaClass.h"
#include "sim/JavaMethods.h"

namespace {

constexpr const char* CLASS_NAME = "com.example.Counter";

// A small Android class: a counter with static methods and an instance it hands out.
struct CounterClass {
    std::shared_ptr<sim::SimClass> binding = std::make_shared<sim::SimClass>(CLASS_NAME);
    std::shared_ptr<sim::SimObject> object = std::make_shared<sim::SimObject>(CLASS_NAME);
    int count = 0;
    std::string lastName;
    long long lastLong = 0;

    CounterClass() {
        binding->statics.Add("add", [this](int step) { count += step; });
        binding->statics.Add("count", [this] { return count; });
        binding->statics.Add("name", [this](std::string name, bool isLoud) {
            lastName = isLoud ? name + "!" : name;
            return lastName;
        });
        binding->statics.Add("wide", [this](long long value) { lastLong = value; });
        // A thrown Java exception is represented by a method that returns an error, here with the
        // exception's name in its text.
        binding->statics.Add("fail", [] { return Result<void>(Error::Failed("java.lang.RuntimeException: boom")); });
        binding->statics.Add("instance", [this] { return android::JavaObject(object); });
        object->methods.Add("twice", [](int value) { return value * 2; });
    }
};

TEST(JavaClassCallTest, CallsRegisteredStaticMethodsWithTypedArgumentsAndAnswers) {
    CounterClass counter;
    Subscription registration = android::JavaRegistry::Register(CLASS_NAME, counter.binding);
    android::JavaClass javaClass(CLASS_NAME);

    ASSERT_TRUE(javaClass.CallStatic("add", 3));
    // The second call adds to the first: 3 + 4 gives the 7 read back below, so both calls reached
    // the same counter.
    ASSERT_TRUE(javaClass.CallStatic("add", 4));
    Result<int> count = javaClass.CallStatic<int>("count");
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, 7);

    Result<std::string> name = javaClass.CallStatic<std::string>("name", "rider", true);
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, "rider!");

    // Five billion does not fit into 32 bits, so a value narrowed on the way would come back
    // different.
    ASSERT_TRUE(javaClass.CallStatic("wide", 5'000'000'000LL));
    EXPECT_EQ(counter.lastLong, 5'000'000'000LL);
}

TEST(JavaClassCallTest, FailsCallsOfAClassThatIsNotRegistered) {
    android::JavaClass missing("com.example.Missing");
    EXPECT_FALSE(missing.Exists());
    Result<bool> answer = missing.CallStatic<bool>("anything");
    ASSERT_FALSE(answer);
    EXPECT_NE(answer.error().message.find("ClassNotFoundException"), std::string::npos);
}

// The JavaClass is made before the registration and used after it has ended. It has to look the
// class up at each use, since a result remembered from construction would be wrong both times.
TEST(JavaClassCallTest, ForgetsTheClassWhenItsRegistrationIsReleased) {
    CounterClass counter;
    android::JavaClass javaClass(CLASS_NAME);
    {
        Subscription registration = android::JavaRegistry::Register(CLASS_NAME, counter.binding);
        EXPECT_TRUE(javaClass.Exists());
    }
    EXPECT_FALSE(javaClass.Exists());
    EXPECT_FALSE(javaClass.CallStatic("add", 1));
    EXPECT_EQ(counter.count, 0);
}

TEST(JavaClassCallTest, ReportsWrongSignaturesAndThrownExceptionsAsFailures) {
    CounterClass counter;
    Subscription registration = android::JavaRegistry::Register(CLASS_NAME, counter.binding);
    android::JavaClass javaClass(CLASS_NAME);

    struct Case {
        const char* what;
        Result<void> outcome;
        const char* expected;
    };
    // The calls run while the array is built, before the loop looks at their outcomes. Argument
    // types must match exactly: an int is not widened to a long, so 5 is refused where 5LL would
    // fit.
    const Case CASES[] = {
        {"unknown method", javaClass.CallStatic("subtract", 1), "NoSuchMethodError"},
        {"argument of the wrong type", javaClass.CallStatic("add", "three"), "NoSuchMethodError"},
        {"int where a long is declared", javaClass.CallStatic("wide", 5), "NoSuchMethodError"},
        {"too many arguments", javaClass.CallStatic("count", 1), "NoSuchMethodError"},
        {"exception on the Android side", javaClass.CallStatic("fail"), "RuntimeException"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.outcome);
        EXPECT_NE(c.outcome.error().message.find(c.expected), std::string::npos) << c.outcome.error().message;
    }
    // The method exists and its arguments fit, but it answers an int. Asking for a bool therefore
    // fails on the answer, with another exception than a wrong signature.
    Result<bool> wrongAnswer = javaClass.CallStatic<bool>("count");
    ASSERT_FALSE(wrongAnswer);
    EXPECT_NE(wrongAnswer.error().message.find("ClassCastException"), std::string::npos);
    // The refused calls of "add" must not have run the method at all.
    EXPECT_EQ(counter.count, 0);
}

TEST(JavaClassCallTest, CallsMethodsOfReturnedObjectsAndFailsOnNullObjects) {
    CounterClass counter;
    Subscription registration = android::JavaRegistry::Register(CLASS_NAME, counter.binding);
    Result<android::JavaObject> object = android::JavaClass(CLASS_NAME).CallStatic<android::JavaObject>("instance");
    ASSERT_TRUE(object);
    Result<int> twice = object->Call<int>("twice", 21);
    ASSERT_TRUE(twice);
    EXPECT_EQ(*twice, 42);

    // A default-constructed JavaObject refers to nothing. Calling it gives a failed Result with a
    // NullPointerException in the text; it does not crash.
    android::JavaObject none;
    Result<int> fromNull = none.Call<int>("twice", 1);
    ASSERT_FALSE(fromNull);
    EXPECT_NE(fromNull.error().message.find("NullPointerException"), std::string::npos);
}

} // namespace
