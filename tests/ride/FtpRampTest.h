#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FreeRideTest.h"
#include "ride/FTPGame.h"
#include "standin/ConfigRoutes.h"
#include "standin/Database.h"
#include "standin/LoginRoutes.h"

// The FTP ramp test as the rider meets it, on the free-ride fixture: the stand-in also serves the
// bike catalogue (the simulated bike is a "WX-S1") and the partner accounts, whose FTP the test
// stores; the model's power table is the stand-in's own file.
class FtpRampTest : public FreeRideTest {
protected:
    static constexpr std::int64_t FTP_GAME = 2004; // any training record gives the route
    static constexpr const char* BIKE_MODEL = "WX-S1";
    static constexpr const char* PARTNER_ID = "10001"; // the simulated host's account
    static constexpr int STEADY_CADENCE = 95;          // at or above every step's target

    // Without isAccountServed the test serves the FTP path itself until it calls ServeAccounts.
    explicit FtpRampTest(bool isAccountServed = true) : FreeRideTest(STEADY_CADENCE) {
        EXPECT_TRUE(standin::ConfigRoutes::Register(server.Server(), Standin::ShippedFixtures("config")));
        if (isAccountServed)
            ServeAccounts();
        subscriptions.Add(FTPGame::onSettlement.Subscribe([this] { ++settlements; }));
    }

    void ServeAccounts() {
        ASSERT_TRUE(standin::LoginRoutes::Register(server.Server(), Standin::ShippedFixtures("login")));
    }

    // The bike model from the catalogue, as at start-up.
    void LoadBikeModel() {
        ASSERT_TRUE(BikeRolls());
        bool isDone = false;
        FitnessDevice::Instance()->LoadDeviceInfo([&isDone] { isDone = true; });
        ASSERT_TRUE(StepUntil([&] { return isDone; }, std::chrono::seconds(10)));
        ASSERT_EQ(FitnessDevice::Instance()->DeviceType(), BIKE_MODEL);
    }

    // The model's power table as the resource server holds it.
    void StorePowerTable() {
        const std::filesystem::path file =
            Standin::ShippedFixtures("config") / "ftp" / (std::string(BIKE_MODEL) + ".json");
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(ConfigManager::Instance()->StoreFtpTable(BIKE_MODEL, text.str()));
    }

    // From home into the FTP test, stepped to the end of the warm-up.
    void RideToTheWarmUp() {
        ASSERT_TRUE(BikeRolls());
        EnterHome();
        Screen("HomeUI")->GetComponent<UIView>()->Close();
        ASSERT_TRUE(Ride(GameType::FTP, FTP_GAME, 0));
        ASSERT_NE(dynamic_cast<FTPGame*>(Controller().game()), nullptr);
    }
    void RideToTheStart() {
        RideToTheWarmUp();
        ASSERT_TRUE(StepUntil([&] { return Controller().isPlaying(); }, std::chrono::seconds(60)));
    }

    static FTPGame& Ftp() { return *dynamic_cast<FTPGame*>(Controller().game()); }

    // The FTP the account server holds for the simulated host's account.
    std::string StoredFtp() {
        auto rows =
            server.Server().Data().Query("SELECT record FROM partner_accounts WHERE id = ?", {std::string(PARTNER_ID)});
        if (!rows || rows->empty())
            return "none";
        const nlohmann::json record = nlohmann::json::parse(*standin::Database::Text(rows->front()[0]));
        return record.value("ftp", "none");
    }

    // The values of every FTP upload the account server received.
    std::vector<double> SentFtps() {
        std::vector<double> values;
        for (const standin::RecordedRequest& sent :
             server->Requests().ForPath(standin::StandinServer::AccountPath("/quenlo")))
            if (sent.method == "PATCH")
                values.push_back(nlohmann::json::parse(sent.body)["ftp"].get<double>());
        return values;
    }

    int settlements = 0;
    SubscriptionSet subscriptions;
};
