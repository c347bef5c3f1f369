#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../ride/FreeRideTest.h"
#include "loading/DownloadList.h"
#include "loading/ResourceManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "standin/RiderRecords.h"
#include "support/UiHarness.h"

// The course screens as the rider meets them: the free-ride set-up (scene flow, the stand-in's
// rider data and ride results over real sockets, the simulated partner bike) with the rider's
// data loaded into the data hub, and a second stand-in serving the course videos of
// standin/fixtures/videos as the resource server.
class CourseScreensTest : public FreeRideTest {
protected:
    static constexpr const char* VIDEO = "course/fatburn_01.mp4"; // course 1002
    static constexpr std::chrono::seconds WAIT{30};

    CourseScreensTest() {
        ResourceManager::Instance()->Select(videos->ResourceRoot(), "");
        DownloadList::Initialize();
        LoadRiderData();
    }

    void LoadRiderData() {
        bool isLoaded = false;
        DataHandler::Instance()->LoadData([&] { isLoaded = true; }, [&](const std::string&) { isLoaded = true; });
        EXPECT_TRUE(StepUntil([&] { return isLoaded; }, WAIT));
    }

    // Stores the record as the rider's on the server ("courseGroup", "courseReports") and has the
    // data hub fetch it again.
    void StoreRecord(const std::string& kind, const nlohmann::ordered_json& record) {
        ASSERT_TRUE(standin::RiderRecords(server->Data()).Put(kind, ROLE_ID, record));
        bool isFetched = false;
        auto fetched = [&](bool) { isFetched = true; };
        if (kind == "courseReports")
            DataHandler::Instance()->GetCourseReport(fetched, {});
        else
            DataHandler::Instance()->GetMyCourseGroup(fetched, {});
        ASSERT_TRUE(StepUntil([&] { return isFetched; }, WAIT));
    }
    void StorePlan(const nlohmann::ordered_json& plan) { StoreRecord("courseGroup", plan); }

    // The partner host reports the bike gone, so no cadence source is connected.
    testing::AssertionResult UnlinkBike() {
        android->Host().SetBikeLinked(false);
        if (!StepUntil([] { return FitnessDevice::Instance() && !FitnessDevice::Instance()->IsCadenceConnected(); },
                       WAIT))
            return testing::AssertionFailure() << "the bike stayed linked";
        return testing::AssertionSuccess();
    }
    // The list's rows of that kind, as they stand in the list.
    template<typename Row> std::vector<Row*> Rows(const std::string& screen, const std::string& list) {
        GameObject* open = Screen(screen);
        GameObject* content = open ? open->FindChild(list + "/Viewport/Content") : nullptr;
        std::vector<Row*> rows;
        if (content)
            for (GameObject* child : content->Children())
                if (Row* row = child->GetComponent<Row>(); row && child->activeSelf() && !child->IsDestroying())
                    rows.push_back(row);
        return rows;
    }
    // Taps the row showing that virtual index.
    template<typename Row>
    testing::AssertionResult TapRow(const std::string& screen, const std::string& list, int index) {
        for (Row* row : Rows<Row>(screen, list))
            if (row->virtualIndex == index)
                return UiHarness::Tap(row->gameObject(), "");
        return testing::AssertionFailure() << "no row of index " << index << " in " << list;
    }
    Dropdown* Coach(const std::string& screen) {
        GameObject* open = Screen(screen);
        GameObject* node = open ? open->FindChild("CurrentPilot") : nullptr;
        return node ? node->GetComponent<Dropdown>() : nullptr;
    }
    // The ride the screen root started has settled into its warm-up.
    testing::AssertionResult RideOpened() {
        if (!StepUntilSettled())
            return testing::AssertionFailure() << "the start never ended";
        if (!StepUntil([&] { return GameController::Instance() && !Screen("LoadUI"); }, WAIT))
            return testing::AssertionFailure() << "no ride controller";
        return testing::AssertionSuccess();
    }

    Standin videos{{.resourcesDir = Standin::ShippedFixtures("videos")}};
};
