#pragma once

#include <any>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/HomeTask.h"
#include "base/IMessageHandler.h"
#include "base/Message.h"
#include "base/MessageManager.h"
#include "base/RestartNotice.h"
#include "platform/ui/Button.h"
#include "ride/ShippedConfiguration.h"
#include "screens/home/EquipmentItem.h"
#include "screens/home/EquipmentUI.h"
#include "screens/home/EquipmentUIData.h"
#include "screens/home/HomeRole.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "sim/SimulatedAndroid.h"
#include "standin/RiderRecords.h"
#include "support/ScreenTest.h"
#include "support/Standin.h"
#include "support/UiHarness.h"
#include "transport/HttpUtility.h"
#include "ui/LoadUI.h"
#include "ui/MyVerticalScroll.h"
#include "ui/UITool.h"

// One grid cell as the rider sees it.
struct EquipmentCell {
    // The field order matters: Cells fills this struct by position, and swapping two of the flags
    // would still compile.
    std::string id;
    bool isOwned = false; // no lock mask
    bool isTried = false;
    bool isUsed = false;
    bool isNew = false;
    std::string name;
    bool operator==(const EquipmentCell&) const = default;
};

// The equipment screen and the career ladder as the home screen opens them: the data hub signed
// in as the stand-in's rider 10001 (real HTTP on a free loopback port) over a copy of the
// shipped rider data whose ladder matches the shipped rung table, the configuration store with
// the shipped tables, the message bus with the home figure on it, and a recorder of the bus keys
// the screens send.
class EquipmentScreensTest : public ScreenTest {
protected:
    static constexpr std::int64_t ROLE_ID = 10001;
    static constexpr const char* TOKEN = "standin-game-token-10001";
    static constexpr int LEVEL = 12; // as the stand-in's career fixture has it
    static constexpr std::chrono::seconds WAIT{10};
    static constexpr const char* EQUIPMENT = "EquipmentUI";

    // Hears the bus keys of the equipment screen, with the id a try-on names.
    class BusRecorder final : public IMessageHandler {
    public:
        std::vector<std::string> heard;
        void HandleMessage(const std::string& message, const std::any& data) override {
            // The pointer form of any_cast gives null instead of throwing when the data is not a
            // string. A key without an id is then recorded bare, while a try-on becomes the key, a
            // colon and the id, such as 1202.
            const auto* id = std::any_cast<std::string>(&data);
            heard.push_back(id ? message + ":" + *id : message);
        }
    };

    // Used for both adding and removing the recorder, so a key added here is also unregistered at
    // the end.
    static constexpr const char* KEYS[] = {Message::OPENEQUIPMENTUI,           Message::CLOSEEQUIPMENTUI,
                                           Message::EQUIPMENTCHANGE_TEMP_BIKE, Message::EQUIPMENTCHANGE_TEMP_CHARACTER,
                                           Message::EQUIPMENT_CHANGE,          Message::GENDER_CHANGE};

    // The server member already runs when this body starts, so its addresses can be selected
    // first. The bus exists before the recorder joins it, and the rider is signed in before any
    // test can load data in his name.
    EquipmentScreensTest() {
        HttpUtility::Initialize().Select(server->GameApiUrl(), server->AccountApiUrl());
        MessageManager& bus = MessageManager::Initialize();
        HomeTask::Initialize();
        SignIn(LEVEL);
        StoreWithBikeSuits(StoreShippedConfiguration());
        DataHandler::Initialize();
        EquipmentUIData::Initialize(); // after the tables, as start-up makes it
        for (const char* key : KEYS)
            bus.AddMessageHandler(key, recorder);
    }

    // The recorder leaves the bus while it is still alive, because the bus is not a member and may
    // outlast it. The android is reset by hand so that it ends before the server; by member order
    // alone the server would be destroyed first.
    ~EquipmentScreensTest() override {
        if (MessageManager* bus = MessageManager::Instance())
            for (const char* key : KEYS)
                bus->RemoveMessageHandler(key, recorder);
        RestartNotice().Raise();
        Step();
        android.reset();
    }

    static void SignIn(int level) {
        RoleInfo role;
        role.userId = ROLE_ID;
        role.token = TOKEN;
        role.userName = "Lin";
        role.level = level;
        AccountManager::Initialize().current = role;
    }

    void Load() {
        bool isLoaded = false;
        // Both callbacks end the wait, so a failed load is reported at once with its message
        // instead of running into the 30 second limit.
        DataHandler::Instance()->LoadData([&] { isLoaded = true; },
                                          [&](const std::string& error) {
                                              ADD_FAILURE() << error;
                                              isLoaded = true;
                                          });
        ASSERT_TRUE(StepUntil([&] { return isLoaded; }, std::chrono::seconds(30)));
    }

    // The home figure, which hides the busy panel once it wears what was tried on.
    void PlaceHomeFigure() { AddObjectWith<HomeRole>("HomeRole"); }

    // Opens home, taps its entry and waits until the entry's screen is shown and home is gone.
    bool OpenFromHome(const std::string& entry, const std::string& screen) {
        if (!Open("LobbyUI", "HomeUI", 0))
            return false;
        Step();
        if (!Tap("HomeUI", entry))
            return false;
        // Waits for both conditions, because a screen found while home still stands would leave
        // two screens to read and tap.
        const bool isShown = StepUntil([&] { return Screen(screen) != nullptr && Screen("HomeUI") == nullptr; }, WAIT);
        Step(); // its start step
        return isShown;
    }

    // A panel that does not exist counts as not busy, and so does one hidden through an inactive
    // parent.
    bool IsBusy() const {
        LoadUI* panel = UITool::loadUI();
        return panel && panel->gameObject().activeInHierarchy();
    }

    // Counts by path alone and over the server's whole life. Tests that save more than once take
    // the count before the tap and compare with it.
    std::size_t Posts(const std::string& apiPath) const {
        return server->Requests().CountForPath(standin::StandinServer::GamePath(apiPath));
    }

    nlohmann::ordered_json LastBody(const std::string& apiPath) const {
        const auto sent = server->Requests().ForPath(standin::StandinServer::GamePath(apiPath));
        // Null stands for no request at all, so a comparison with an expected body fails instead
        // of reading past an empty list.
        if (sent.empty())
            return nullptr;
        // Parsing with exceptions off gives a discarded value for a body that is not JSON. That is
        // no object, so it is returned as it is and matches no expected body.
        nlohmann::ordered_json body = nlohmann::ordered_json::parse(sent.back().body, nullptr, false);
        if (body.is_object())
            body.erase("r");
        return body;
    }

    // The rider's equipment record as the stand-in holds it.
    nlohmann::ordered_json StoredEquipment() const {
        // Asks the record store anew on every call, so a save made since the last call shows. A
        // record that cannot be had comes back as null JSON.
        standin::RiderRecords records(server->Data());
        standin::Outcome<nlohmann::ordered_json> record = records.Get("equipment", ROLE_ID);
        return record ? *record : nlohmann::ordered_json();
    }
    void StoreEquipment(const nlohmann::ordered_json& record) const {
        standin::RiderRecords records(server->Data());
        EXPECT_TRUE(records.Put("equipment", ROLE_ID, record));
    }

    EquipmentUI* Equipment() const {
        GameObject* screen = Screen(EQUIPMENT);
        return screen ? screen->GetComponent<EquipmentUI>() : nullptr;
    }

    std::vector<EquipmentItem*> Items() const {
        std::vector<EquipmentItem*> items;
        EquipmentUI* screen = Equipment();
        if (!screen || !screen->mvs_equipmentList)
            return items;
        // The list keeps its cells in a pool: inactive ones show nothing and are left out, and the
        // rest need not lie in grid order. Sorting by index lets tests name an item by its place,
        // as Items()[1] for the second.
        for (const Ref<ScrollItem>& pooled : screen->mvs_equipmentList->itemList())
            if (auto* item = dynamic_cast<EquipmentItem*>(pooled.Get()); item && item->gameObject().activeSelf())
                items.push_back(item);
        std::sort(items.begin(), items.end(),
                  [](const EquipmentItem* a, const EquipmentItem* b) { return a->Index() < b->Index(); });
        return items;
    }

    std::vector<EquipmentCell> Cells() const {
        std::vector<EquipmentCell> cells;
        for (EquipmentItem* item : Items()) {
            GameObject& cell = item->gameObject();
            // Filled by position in the order of EquipmentCell: id, owned, tried, used, new, name.
            // Owned is the negation of the lock mask, so a cell without a visible mask counts as
            // owned.
            cells.push_back(
                {item->e, !UiHarness::IsShown(cell, "btn_item/img_mask"),
                 UiHarness::IsShown(cell, "btn_item/img_selected"), UiHarness::IsShown(cell, "btn_item/tip_using"),
                 UiHarness::IsShown(cell, "btn_item/itemDot"), UiHarness::TextOf(cell, "btn_item/txt_name")});
        }
        return cells;
    }

    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const EquipmentCell& cell : Cells())
            ids.push_back(cell.id);
        return ids;
    }

    testing::AssertionResult TapItem(const std::string& id) {
        for (EquipmentItem* item : Items())
            if (item->e == id) {
                // The result speaks for the tap only. The wait that follows lets the busy panel
                // go, so that a second tap on the same item is not blocked by it.
                testing::AssertionResult tapped = UiHarness::Tap(item->gameObject(), "btn_item");
                if (tapped)
                    StepUntil([&] { return !IsBusy(); }, WAIT);
                return tapped;
            }
        return testing::AssertionFailure() << "no cell shows " << id;
    }

    bool CanTapItem(const std::string& id) {
        for (EquipmentItem* item : Items())
            if (item->e == id)
                return static_cast<bool>(UiHarness::CanTap(item->gameObject(), "btn_item"));
        // An id that no cell shows gives false as well, just like a locked item.
        return false;
    }

    // Returns a pointer into the member list, which each call fills anew. Use it at once and do
    // not keep it across another call; null means that no cell shows the id.
    const EquipmentCell* CellOf(const std::string& id) {
        shown = Cells();
        auto found = std::find_if(shown.begin(), shown.end(), [&](const EquipmentCell& cell) { return cell.id == id; });
        return found == shown.end() ? nullptr : &*found;
    }

    std::vector<EquipmentCell> shown; // what CellOf points into
    BusRecorder recorder;
    std::unique_ptr<sim::SimulatedAndroid> android = std::make_unique<sim::SimulatedAndroid>();
    // Declared last, and built from the base class's temporary folder, which exists by then.
    // Options has written the edited riders before the server starts on them.
    Standin server{Options(data)};

private:
    // The shipped bikes are single pieces; the screen lists bike suits, which combine pieces.
    static void StoreWithBikeSuits(ConfigManager& store) {
        // Builds a table of three bike suits whose stars rise with the id, so the most-stars-first
        // order is 1203, 1202, 1201. Each combines one shipped bike: 1202 has two stars and stands
        // for piece 1102. It is stored after the shipped tables, as the constructor passes in the
        // store they already fill.
        nlohmann::json table = {{"equipments", nlohmann::json::array()}};
        for (const auto& [id, name, star, piece] : {std::tuple{"1201", "通勤骑行套装", 1, "1101"},
                                                    {"1202", "公路骑行套装", 2, "1102"},
                                                    {"1203", "竞速骑行套装", 3, "1103"}})
            table["equipments"].push_back({{"mark", id},
                                           {"name", name},
                                           {"category", 1},
                                           {"star", star},
                                           {"active", 1},
                                           {"mat", star},
                                           {"description", ""},
                                           {"combine", piece}});
        store.StoreTable(3, Envelope(WithRoot(table.dump(), "http://127.0.0.1:9")));
    }

    static nlohmann::ordered_json ReadJson(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // A missing file leaves the text empty, and parsing that throws, so a broken fixture stops
        // the test here instead of giving an empty rider.
        return nlohmann::ordered_json::parse(text.str());
    }

    // The shipped rider data, with rider 10001 owning two bike suits (wearing the first), not
    // yet owning the clothing of rung 10, and a ladder entry for every rung of the shipped table
    // (the first claimed).
    static Standin::Options Options(const TempDir& folder) {
        const std::filesystem::path riders = folder.Path() / "standin-data";
        std::filesystem::create_directories(riders);
        // Works on a copy: the edits below and the saves made by tests change this folder, and the
        // shipped fixtures stay as they are for the next test.
        for (const auto& file : std::filesystem::directory_iterator(Standin::ShippedFixtures("data")))
            std::filesystem::copy_file(file.path(), riders / file.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        nlohmann::ordered_json roles = ReadJson(riders / "roles.json");
        const nlohmann::ordered_json rungs = ReadJson(Standin::ShippedFixtures("config") / "careers.json");
        for (nlohmann::ordered_json& role : roles) {
            // Other riders keep their shipped records.
            if (role.value("roleId", 0) != ROLE_ID)
                continue;
            nlohmann::ordered_json& equipment = role["equipment"];
            equipment["equipments"] = "1501,1201";
            equipment["bikeDefault"] = "1201";
            // Ownership is decided by this list. 1203 is not in it and shows as locked, while
            // 11101 is there so that the switch to the female figure has clothing it may wear.
            equipment["roleEquipmentVos"] = {"1501", "11101", "1101", "1102", "1201", "1202"};
            nlohmann::ordered_json ladder = nlohmann::ordered_json::array();
            for (const nlohmann::ordered_json& rung : rungs) {
                const int level = rung.value("rewardlevel", 0);
                // Takes mark, level and type from the shipped rung and makes up the rest. The rung
                // of level 10 becomes 第10级奖励, neither drawn nor opened; only that of level 1
                // starts as drawn.
                ladder.push_back({{"category", "equipment"},
                                  {"isdraw", level == 1},
                                  {"isopen", false},
                                  {"mark", std::to_string(rung.value("mark", 0))},
                                  {"name", "第" + std::to_string(level) + "级奖励"},
                                  {"rewardlevel", level},
                                  {"star", 1},
                                  {"type", rung.value("type", 0)}});
            }
            role["career"] = ladder;
        }
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the server is given the folder.
        std::ofstream(riders / "roles.json", std::ios::binary) << roles.dump(1);
        // Data, course and friend routes share the edited copy and so see the same riders; the
        // career route reads its own shipped fixtures.
        return {.dataRoutes = riders,
                .courseRoutes = riders,
                .careerRoutes = Standin::ShippedFixtures("career"),
                .friendRoutes = riders,
                .equipmentRoutes = true};
    }
};
