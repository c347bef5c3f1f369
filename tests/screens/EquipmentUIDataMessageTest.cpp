/*
 * Checks how the equipment model reports changes and where it gets its bikes. In the first test a
 * listener is registered on the message bus under four keys, the model is told to try on, change
 * sex and put on, and the listener turns each delivery into one line of text that is compared in
 * order. The other two tests store the shipped configuration before the model is created, because
 * a new model fills its bike list from that table. The model is a singleton, so raising the
 * restart notice is what separates one model from the next.
 */
#include <any>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/IMessageHandler.h"
#include "base/MessageManager.h"
#include "ride/ShippedConfiguration.h"
#include "screens/home/EquipmentUIData.h"
#include "server/ConfigManager.h"
#include "support/EngineTest.h"

namespace {

// Records what the bus delivers, as text.
class Listener final : public IMessageHandler {
public:
    std::vector<std::string> heard;
    void HandleMessage(const std::string& message, const std::any& data) override {
        std::string payload;
        // The pointer form of any_cast gives null when the type differs, so the chain tries one
        // exact type after another. A payload of some other type, a plain C string for instance,
        // leaves the text empty and shows up as "key:".
        if (const auto* text = std::any_cast<std::string>(&data))
            payload = *text;
        else if (const auto* flag = std::any_cast<bool>(&data))
            payload = *flag ? "male" : "female";
        else if (const auto* items = std::any_cast<std::vector<std::string>>(&data))
            for (const std::string& item : *items)
                payload += item + ";";
        heard.push_back(message + ":" + payload);
    }
};

class EquipmentUIDataMessageTest : public EngineTest {
protected:
    // Raising the notice drops the model, so the next test starts with a fresh one instead of
    // inheriting this one's state.
    ~EquipmentUIDataMessageTest() override { RestartNotice().Raise(); }
};

TEST_F(EquipmentUIDataMessageTest, TryOnsSexAndPutOnGoOutOnTheBusUnderTheirKeys) {
    MessageManager& bus = MessageManager::Initialize();
    Listener listener;
    for (const char* key : {EquipmentUIData::TEMP_BIKE, EquipmentUIData::TEMP_CHARACTER, EquipmentUIData::GENDER_CHANGE,
                            EquipmentUIData::EQUIPMENT_CHANGE})
        bus.AddMessageHandler(key, listener);
    EquipmentUIData& data = EquipmentUIData::Initialize();
    data.TryOnBike("1102");
    data.TryOnCharacter("1503");
    data.SetMale(false);
    data.PutOn({"1503", "1102"});
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"EquipmentChange_Temp_Bike:1102", "EquipmentChange_Temp_Character:1503",
                                        "gender_change:female", "equipment_change:1503;1102;"}));
    EXPECT_FALSE(data.isMale);
    // The bus delivers to this local listener, so it has to be taken off every key before it goes
    // out of scope.
    for (const char* key : {EquipmentUIData::TEMP_BIKE, EquipmentUIData::TEMP_CHARACTER, EquipmentUIData::GENDER_CHANGE,
                            EquipmentUIData::EQUIPMENT_CHANGE})
        bus.RemoveMessageHandler(key, listener);
}

// The shipped table lists its bike suits, most stars first; single bike pieces and the inactive
// bike are left out.
TEST_F(EquipmentUIDataMessageTest, TheShippedBikeSuitsAreListedMostStarsFirst) {
    StoreShippedConfiguration();
    EXPECT_EQ(EquipmentUIData::Initialize().bikes, (std::vector<std::string>{"1203", "1202", "1201"}));
}

TEST_F(EquipmentUIDataMessageTest, TheListedBikesAreTheConfiguredOnesAndARestartForgetsTheModel) {
    StoreShippedConfiguration();
    EquipmentUIData& data = EquipmentUIData::Initialize();
    // The middle ID has no configuration. It is skipped without leaving a gap or a null, so three
    // IDs give two configs in their original order.
    data.bikes = {"1101", "999999", "1102"};
    std::vector<Configs::EquipConfig*> bikes = data.BikeConfigs();
    ASSERT_EQ(bikes.size(), 2u);
    EXPECT_EQ(bikes[0]->ID(), "1101");
    EXPECT_EQ(bikes[1]->ID(), "1102");
    data.TryOnBike("1101"); // no bus: nothing to tell, nothing fails

    RestartNotice().Raise();
    EXPECT_EQ(EquipmentUIData::Instance(), nullptr);
    // A new model lists the table again; the bikes set on the old one are gone.
    EXPECT_EQ(EquipmentUIData::Initialize().bikes, (std::vector<std::string>{"1203", "1202", "1201"}));
}

} // namespace
