#include <algorithm>
#include <string>
#include <vector>

#include "EquipmentScreensTest.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "standin/EquipmentRoutes.h"
#include "support/LogCapture.h"
#include "ui/UIViewRoot.h"

namespace {

using namespace std::chrono_literals;

const char* const SCREEN = "EquipmentUI";

class EquipmentScreenTest : public EquipmentScreensTest {
protected:
    // Matches the whole recorded text. A try-on is recorded with its id behind a colon, so it is
    // not found by its bare key.
    bool Heard(const std::string& key) const {
        return std::find(recorder.heard.begin(), recorder.heard.end(), key) != recorder.heard.end();
    }

    // Can be called repeatedly within a test: data is loaded only while the hub has no equipment,
    // and the figure is placed once, since a second one would answer the same bus messages. The
    // figure has to be there before a try-on, as it is what hides the busy panel.
    bool OpenEquipment() {
        if (!DataHandler::Instance()->Equip())
            Load();
        if (!hasFigure)
            PlaceHomeFigure();
        hasFigure = true;
        return OpenFromHome("bottomUI/equip", SCREEN);
    }

    bool hasFigure = false;
};

TEST_F(EquipmentScreenTest, OpensFromHomeWithTheClothingOfTheFiguresSexAndThenTheBikesMostStarsFirst) {
    ASSERT_TRUE(OpenEquipment());
    EXPECT_TRUE(Heard(Message::OPENEQUIPMENTUI)) << "the figure turns to the equipment pose";
    EXPECT_TRUE(IsShown(SCREEN, "rightUISize/btn_man"));
    EXPECT_FALSE(IsShown(SCREEN, "rightUISize/btn_woman"));
    struct Case {
        const char* tab;
        std::vector<std::string> ids;
        std::vector<bool> owned;
        std::string used;
    };
    // The first case has no tab to tap and checks the screen as it opened; the last returns to the
    // clothing, showing that the bike tab left it unchanged. Bike 1203 is locked because the
    // fixture gives the rider only 1201 and 1202.
    const Case CASES[] = {
        {nullptr, {"1503", "1502", "1501"}, {false, false, true}, "1501"},
        {"leftUISize/btn_bike", {"1203", "1202", "1201"}, {false, true, true}, "1201"},
        {"leftUISize/btn_cloth", {"1503", "1502", "1501"}, {false, false, true}, "1501"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.tab ? c.tab : "as opened");
        if (c.tab) {
            ASSERT_TRUE(Tap(SCREEN, c.tab));
        }
        Step();
        const std::vector<EquipmentCell> cells = Cells();
        EXPECT_EQ(Ids(), c.ids);
        // Stops the test when the count differs, since the loop below indexes the expected owned
        // flags by cell.
        ASSERT_EQ(cells.size(), c.ids.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE(cells[i].id);
            EXPECT_EQ(cells[i].isOwned, static_cast<bool>(c.owned[i]));
            EXPECT_EQ(CanTapItem(cells[i].id), static_cast<bool>(c.owned[i])) << "only owned items can be tapped";
            EXPECT_EQ(cells[i].isUsed, cells[i].id == c.used);
            EXPECT_EQ(cells[i].isTried, cells[i].id == c.used) << "the saved suit is the tried-on one at opening";
            EXPECT_EQ(cells[i].name, ConfigManager::Instance()->getEquipConfig(cells[i].id)->Name());
            EXPECT_FALSE(cells[i].name.empty());
        }
    }
}

TEST_F(EquipmentScreenTest, ATryOnDressesTheFigureAndLeavingWithoutSavingBringsBackTheSavedSuit) {
    ASSERT_TRUE(OpenEquipment());
    ASSERT_TRUE(Tap(SCREEN, "leftUISize/btn_bike"));
    Step();
    // Items are sorted by index, so among 1203, 1202 and 1201 the second is 1202. The tap goes
    // through UiHarness, not TapItem, so that the bus is read before any frames are stepped to
    // wait for the figure.
    ASSERT_TRUE(UiHarness::Tap(Items()[1]->gameObject(), "btn_item"));
    EXPECT_EQ(recorder.heard.back(), std::string(Message::EQUIPMENTCHANGE_TEMP_BIKE) + ":1202");
    ASSERT_TRUE(StepUntil([&] { return !IsBusy(); }, WAIT)) << "the figure said it wears the bike";
    ASSERT_NE(CellOf("1202"), nullptr);
    EXPECT_TRUE(CellOf("1202")->isTried);
    EXPECT_FALSE(CellOf("1202")->isUsed);
    EXPECT_FALSE(CellOf("1201")->isTried);
    EXPECT_TRUE(CellOf("1201")->isUsed);
    EXPECT_EQ(Posts("/equipment/save"), 0u) << "a try-on is not saved";

    ASSERT_TRUE(Tap(SCREEN, "top/btn_back"));
    ASSERT_TRUE(StepUntil([&] { return Screen(SCREEN) == nullptr && Screen("HomeUI") != nullptr; }, WAIT));
    Step(); // home's start step
    EXPECT_TRUE(Heard(Message::CLOSEEQUIPMENTUI)) << "the figure puts the saved suit on again";
    // Leaving resets the shown slot, and neither the hub nor the stored record has taken over the
    // tried-on bike.
    EXPECT_EQ(EquipmentUIData::Instance()->Tag_suit(), EquipmentUIData::Suit::Null);
    EXPECT_EQ(DataHandler::Instance()->Equip()->BikeID(), 1201);
    EXPECT_EQ(StoredEquipment()["equipments"], "1501,1201");

    ASSERT_TRUE(Tap("HomeUI", "bottomUI/equip"));
    ASSERT_TRUE(StepUntil([&] { return Screen(SCREEN) != nullptr; }, WAIT));
    Step();
    ASSERT_TRUE(Tap(SCREEN, "leftUISize/btn_bike"));
    Step();
    ASSERT_NE(CellOf("1201"), nullptr);
    EXPECT_TRUE(CellOf("1201")->isTried) << "the next opening starts from the saved suit";
    EXPECT_FALSE(CellOf("1202")->isTried);
}

TEST_F(EquipmentScreenTest, ASecondTapSavesTheSuitOnTheServerAndALaterStartWearsIt) {
    ASSERT_TRUE(OpenEquipment());
    ASSERT_TRUE(Tap(SCREEN, "leftUISize/btn_bike"));
    Step();
    // The first tap tries the bike on and TapItem waits for the busy panel to go; the second, on
    // the item already tried on, sends the save.
    ASSERT_TRUE(TapItem("1202"));
    ASSERT_TRUE(TapItem("1202"));
    ASSERT_TRUE(StepUntil([&] { return Posts("/equipment/save") == 1 && !IsBusy(); }, WAIT));
    // The request carries the whole suit, so the unchanged clothing 1501 goes along with the new
    // bike.
    EXPECT_EQ(LastBody("/equipment/save"),
              (nlohmann::ordered_json{{"equipments", "1501,1202"}, {"roleId", ROLE_ID}, {"sex", "0"}}));
    EXPECT_EQ(StoredEquipment()["equipments"], "1501,1202");
    EXPECT_TRUE(Heard(Message::EQUIPMENT_CHANGE)) << "the figure dresses the saved suit";
    EXPECT_TRUE(CellOf("1202")->isUsed) << "the in-use mark moved";
    EXPECT_FALSE(CellOf("1201")->isUsed);
    ASSERT_TRUE(TapItem("1202"));
    // A second of frames gives an unwanted save time to reach the server before the count is read.
    StepFor(1s);
    EXPECT_EQ(Posts("/equipment/save"), 1u) << "a third tap on the saved item does nothing";

    // A later start-up reads the record afresh; the home figure dresses what it names.
    DataHandler::Instance()->Clear();
    Load();
    EXPECT_EQ(DataHandler::Instance()->Equip()->BikeID(), 1202);
    EXPECT_EQ(DataHandler::Instance()->Equip()->ClothID(), 1501);
}

TEST_F(EquipmentScreenTest, TheSexButtonSwitchesTheFigureToTheOtherSexsDefaultSuitAndClothing) {
    ASSERT_TRUE(OpenEquipment());
    struct Case {
        const char* what;
        const char* tab; // shown before the switch
        const char* button;
        const char* sex;
        const char* equipments;
        std::vector<std::string> clothing;
    };
    // The order matters: the second case starts from the female figure the first one leaves. The
    // button shown names the present sex, so tapping btn_man switches to female. Both cases expect
    // bike 1201, the record's default, beside the default clothing of the new sex.
    const Case CASES[] = {
        {"to female from the clothing tab",
         nullptr,
         "rightUISize/btn_man",
         "女",
         "11101,1201",
         {"11103", "11102", "11101"}},
        {"back to male from the bike tab",
         "leftUISize/btn_bike",
         "rightUISize/btn_woman",
         "男",
         "1501,1201",
         {"1503", "1502", "1501"}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        if (c.tab) {
            ASSERT_TRUE(Tap(SCREEN, c.tab));
        }
        // Emptied so that the order check further down sees only the keys this switch sends.
        recorder.heard.clear();
        // The request count runs on through the whole test, so each case compares with the count
        // before its own tap.
        const std::size_t saves = Posts("/equipment/save");
        ASSERT_TRUE(Tap(SCREEN, c.button));
        ASSERT_TRUE(StepUntil([&] { return Posts("/equipment/save") == saves + 1 && !IsBusy(); }, WAIT));
        EXPECT_EQ(LastBody("/equipment/save"),
                  (nlohmann::ordered_json{{"equipments", c.equipments}, {"roleId", ROLE_ID}, {"sex", c.sex}}));
        EXPECT_EQ(StoredEquipment()["gender"], c.sex);
        const bool isMale = std::string(c.sex) == "男";
        EXPECT_EQ(EquipmentUIData::Instance()->IsMale(), isMale);
        EXPECT_EQ(IsShown(SCREEN, "rightUISize/btn_man"), isMale);
        EXPECT_EQ(IsShown(SCREEN, "rightUISize/btn_woman"), !isMale);
        EXPECT_EQ(EquipmentUIData::Instance()->Tag_suit(), EquipmentUIData::Suit::Cloth) << "the clothing tab shows";
        EXPECT_EQ(Ids(), c.clothing);
        // The position in the recorder is the order of sending: the key for the new sex has to
        // stand before the one that dresses the figure.
        const auto gender = std::find(recorder.heard.begin(), recorder.heard.end(), Message::GENDER_CHANGE);
        const auto dressed = std::find(recorder.heard.begin(), recorder.heard.end(), Message::EQUIPMENT_CHANGE);
        EXPECT_NE(gender, recorder.heard.end());
        EXPECT_LT(gender, dressed) << "the figure is dressed after the screen took the new sex";
        // With the most stars first, the default suit with its single star is the last cell, 11101
        // or 1501.
        ASSERT_NE(CellOf(c.clothing.back()), nullptr);
        EXPECT_TRUE(CellOf(c.clothing.back())->isUsed) << "the default suit is worn";
    }
}

TEST_F(EquipmentScreenTest, ASaveThatFailsKeepsTheSavedSuitAndTellsTheRiderWithoutLoggingWhatTheServerSaid) {
    enum class Failure { Refused, Unreadable, Stalled };
    struct Case {
        const char* what;
        Failure failure;
        const char* toast;   // or none
        const char* dialog;  // what the dialog that follows says
        bool isRetryOffered; // that dialog is the network retry
        const char* stored;  // on the server afterwards: a garbled reply may follow a save that was made
    };
    const Case CASES[] = {
        {"refused: the bike is no longer owned", Failure::Refused, standin::EquipmentRoutes::NOT_OWNED_MESSAGE,
         standin::EquipmentRoutes::NOT_OWNED_MESSAGE, false, "1501,1201"},
        {"a reply that cannot be read", Failure::Unreadable, nullptr, "数据异常", false, "1501,1202"},
        {"a server that stalls", Failure::Stalled, nullptr, UIViewRoot::NETWORK_RETRY_MESSAGE, true, "1501,1201"},
    };
    // Taken before the first case and put back after each one, so every case starts from 1501,1201
    // whatever the previous one stored.
    const nlohmann::ordered_json saved = StoredEquipment();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenEquipment());
        ASSERT_TRUE(Tap(SCREEN, "leftUISize/btn_bike"));
        Step();
        ASSERT_TRUE(TapItem("1202"));
        LogCapture log;
        const std::string savePath = standin::StandinServer::GamePath("/equipment/save");
        if (c.failure == Failure::Refused) {
            // Ownership of 1202 is withdrawn on the server only after the try-on. The screen still
            // holds the older record and lets the second tap through, so it is the server that
            // refuses.
            nlohmann::ordered_json record = StoredEquipment();
            record["roleEquipmentVos"] = {"1501", "11101", "1101", "1102", "1201"};
            StoreEquipment(record);
        } else if (c.failure == Failure::Unreadable) {
            // Only the reply is spoilt: the server has made the save by then, which is why this
            // case expects 1202 in the store while the screen keeps 1201.
            server->Faults().Set(savePath, standin::Fault::Garbage());
        } else {
            // A 300 ms limit against a 10 s stall ends the request early. The fault repeats, so
            // further attempts stall as well until the faults are cleared.
            HttpUtility::Limits limits = HttpUtility::Instance()->GetLimits();
            limits.requestTimeout = 300ms; // the stall outlasts it many times over
            HttpUtility::Instance()->SetLimits(limits);
            server->Faults().Set(savePath, standin::Fault::Stall(10s), standin::FaultRepeat::Always());
        }
        // Clears what the try-on left in the trace, so that the toast looked for below can only
        // come from the save.
        ClearTrace();
        const std::size_t saves = Posts("/equipment/save");
        ASSERT_TRUE(UiHarness::Tap(Items()[1]->gameObject(), "btn_item"));
        ASSERT_TRUE(StepUntil([&] { return Posts("/equipment/save") > saves && !IsBusy(); }, WAIT));
        ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, WAIT));
        EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), c.dialog);
        StepFor(0.5s);
        EXPECT_EQ(StoredEquipment()["equipments"], c.stored);
        EXPECT_EQ(DataHandler::Instance()->Equip()->BikeID(), 1201);
        EXPECT_TRUE(CellOf("1201")->isUsed);
        EXPECT_TRUE(CellOf("1202")->isTried) << "the tried-on bike can be tapped again";
        if (c.toast) {
            EXPECT_TRUE(Traced(std::string("toast: ") + c.toast));
            EXPECT_EQ(log.CountContaining(c.toast), 0) << "the server's words reached the log";
        }
        if (c.isRetryOffered) {
            // Both the fault and the short time limit have to go before the retry is tapped, or
            // the retried save would stall and time out like the first.
            server->Faults().ClearAll();
            HttpUtility::Instance()->SetLimits({});
            ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
            ASSERT_TRUE(StepUntil([&] { return StoredEquipment()["equipments"] == "1501,1202" && !IsBusy(); }, WAIT))
                << "the retry saves the same suit";
            EXPECT_TRUE(CellOf("1202")->isUsed);
        } else {
            ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
            ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") == nullptr; }, WAIT));
        }
        server->Faults().ClearAll();
        ASSERT_TRUE(Tap(SCREEN, "top/btn_back"));
        ASSERT_TRUE(StepUntil([&] { return Screen(SCREEN) == nullptr && Screen("HomeUI") != nullptr; }, WAIT));
        // Home is closed so that the next OpenEquipment can open it afresh.
        Screen("HomeUI")->GetComponent<UIView>()->Close();
        Step(2);
        // The record is put back before the hub is emptied: an empty hub makes the next
        // OpenEquipment load, and that load has to find the original suit.
        StoreEquipment(saved);
        DataHandler::Instance()->Clear(); // the next case loads the stored record afresh
        Step(2);
    }
}

} // namespace

namespace {

TEST_F(EquipmentScreenTest, ASquarerDisplayMovesThePanelsAndShrinksTheGrid) {
    struct Case {
        int width, height;
        float leftX, rightX, gridScale;
        Vector2 gridAt;
    };
    // The comments give height divided by width. The squarer display comes first, so the second
    // case also shows that its shifted panels and 0.9 scale do not carry over to the next opening.
    const Case CASES[] = {
        {1024, 768, 10, 111, 0.9f, {-528, -51}}, // 0.75
        {1920, 1080, 30, 560, 1, {-370, -51}},   // 0.5625: the template's places
    };
    Load();
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        ASSERT_TRUE(Open("LobbyUI", SCREEN));
        Step();
        EquipmentUI* screen = Equipment();
        EXPECT_EQ(screen->leftUISize->anchoredPosition().x, c.leftX);
        EXPECT_EQ(screen->rightUISize->anchoredPosition().x, c.rightX);
        GameObject& grid = screen->mvs_equipmentList->gameObject();
        EXPECT_FLOAT_EQ(grid.transform.localScale.x, c.gridScale);
        EXPECT_EQ(RectTransform::Of(grid).anchoredPosition(), c.gridAt);
        screen->Close();
        Step(2);
    }
    // Leaves the display at 1920 x 1080 whichever case ran last.
    Screen::SetSize(1920, 1080);
}

TEST_F(EquipmentScreenTest, ATapWhileTheShownSlotIsEmptyOnlyLogsThatTheModelIsNotReady) {
    EquipmentUIData& equipment = *EquipmentUIData::Instance();
    // Neither Load nor a screen is needed here: the tap is handed straight to the data object with
    // an entry from the configuration.
    equipment.Init("", ""); // no record: nothing is saved or tried on
    // The slot is set to match the item, since 1202 is a bike suit; what is lacking is a bike
    // being worn, not the right tab.
    equipment.SetTag_suit(EquipmentUIData::Suit::Bike);
    LogCapture log;
    equipment.OnItemClick(*ConfigManager::Instance()->getEquipConfig("1202"));
    Step();
    EXPECT_EQ(log.Count(EquipmentUIData::NOT_READY_LINE), 1);
    EXPECT_TRUE(recorder.heard.empty()) << "nothing is tried on";
    EXPECT_FALSE(IsBusy());
    EXPECT_EQ(Posts("/equipment/save"), 0u);
}

} // namespace
