#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/GameType.h"
#include "base/SingletonBehaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Result.h"
#include "platform/core/Task.h"
#include "server/ConfigAssets.h"
#include "server/ConfigTable.h"
#include "server/CourseDataConfig.h"
#include "server/EquipConfig.h"
#include "server/FtpConfig.h"
#include "server/GameConfigs.h"
#include "server/PathConfig.h"
#include "server/SmallConfigs.h"
#include "server/UnitConfig.h"

template<typename T> class AsyncOperation;
struct GradeMatch;
struct HardwareTable;

// The configuration store: loads every server configuration table once at start-up and answers
// look-ups for the whole run. A single instance on its own kept object, made by the start-up
// driver and destroyed by a restart. The tables are read-only once loaded, apart from the
// edition filter, the channel texts, the grade conditions and the pictures released around rides.
class ConfigManager final : public SingletonBehaviour<ConfigManager> {
public:
    // (count, total): the load is complete once a report has count equal to total.
    using ProgressCallback = std::function<void(int count, int total)>;
    using ErrorCallback = std::function<void(const std::string& message)>;

    // The configuration tables the load asks for, in request order, the progress weight of each
    // (the list ends its reply procedure counts) and what it holds, for the log lines.
    struct TableRequest {
        int table;
        int weight;
        const char* contents;
    };
    static constexpr std::array<TableRequest, 14> TABLES = {{
        {1, 6, "routes and games"},
        {2, 1, "careers"},
        {3, 2, "equipment"},
        {4, 1, "cities"},
        {5, 1, "items"},
        {6, 1, "reward types"},
        {7, 1, "course data"},
        {8, 1, "hints"},
        {9, 1, "filter options"},
        {10, 1, "titles"},
        {11, 1, "pilots"},
        {12, 1, "moment templates"},
        {14, 1, "edition filters"},
        {16, 1, "channel texts"},
    }};
    static constexpr const char* FALLBACK_AD_ICON = "btn_ad03";
    static constexpr const char* EDITION_NAME = "wexo";
    static constexpr int AD_PICTURE_SIZE = 1024; // pixels
    // A download that has not answered by then counts as failed, so the load always ends.
    static constexpr std::chrono::seconds DOWNLOAD_BOUND{90};
    // The bound in use; a run's settings may shorten it.
    static inline std::chrono::milliseconds downloadBound = DOWNLOAD_BOUND;

    // Starts the load; called once per run by the start-up driver. Reports arrive on the main
    // thread in later frames; onError receives the message of a table that failed, after which
    // the HTTP client is stopped and the load never completes.
    void LoadData(ProgressCallback callback, ErrorCallback onError);
    // A failed table: stops the HTTP client for the rest of the run.
    void OnError(const std::string& message);
    bool IsLoaded() const { return isStarted && count == total; }
    int Count() const { return count; }
    int Total() const { return total; }

    // Reply procedures, fed by the load with each reply (the reply text of a status 200, or the
    // transport failure). A test or a benchmark that holds reply texts may feed them directly.
    void StoreAds(const Result<std::string>& reply);
    void StoreTable(int table, const Result<std::string>& reply);
    void StoreHardware(const Result<std::string>& reply);

    ConfigManager();
    ~ConfigManager() override;

    // Where the records' pictures come from; the default is the resource facade. Picture
    // downloads through it are bounded by DOWNLOAD_BOUND.
    void SetAssets(std::unique_ptr<Configs::ConfigAssets> source);
    Configs::ConfigAssets& Assets();

    // Look-ups by key: the record, or null.
    Configs::CareerConfig* getCareer(std::int64_t id) { return dictCareer.Find(id); }
    Configs::RewardTypeConfig* getRewardType(std::int64_t id) { return dictRewardType.Find(id); }
    Configs::CityConfig* getCityConfig(std::int64_t id) { return dictCity.Find(id); }
    Configs::EquipTypeConfig* getEquipType(std::int64_t id) { return dictEquipType.Find(id); }
    Configs::EquipConfig* getEquipConfig(const std::string& id) { return dictEquip.Find(id); }
    Configs::ItemConfig* getItemConfig(const std::string& id) { return dictItem.Find(id); }
    Configs::HintConfig* getHint(std::int32_t id) { return dictHint.Find(id); }
    Configs::PathConfig* getPath(std::int64_t pathId) { return dictPath.Find(pathId); }
    Configs::CourseConfig* getCourse(std::int64_t id) { return dictCourse.Find(id); }
    Configs::CourseDataConfig* getCourseData(const std::string& id) { return dictCourseData.Find(id); }
    Configs::UnitConfig* getUnit(std::int64_t id) { return dictUnit.Find(id); }
    Configs::GradeConfig* getGrade(std::int64_t id) { return dictGrade.Find(id); }
    Configs::TrainingConfig* getTraining(std::int64_t id) { return dictTraining.Find(id); }
    Configs::ChampionConfig* getChampion(std::int64_t id) { return dictChampion.Find(id); }
    Configs::TitleConfig* GetTitle(std::int32_t id) { return dictTitle.Find(id); }
    // The badge of the title with this id; none without the store or such a title.
    static Configs::Picture TitleBadge(std::int32_t id);
    Configs::PilotConfig* GetPilot(std::int64_t id) { return dictPilot.Find(id); }
    Configs::DynamicConfig* GetDynamic(std::int64_t type) { return dictDynamic.Find(type); }
    Configs::FilterConfig* GetFilter(std::int64_t id) { return dictFilter.Find(id); }

    // The playable configuration of a game type: FTP and trainings from the training table,
    // courses and plan rides from the course table, grade races from the grade table, room races
    // from the champion table; null for any other type.
    Configs::GameConfig* getGame(GameType gameType, std::int64_t gameId);
    // The route of a course, plan ride, training or grade race; null for any other type.
    Configs::PathConfig* getPath(GameType gameType, std::int64_t gameId);
    // Route ids above pathId, ascending, at most count of them.
    std::vector<std::int64_t> getNextPaths(std::int64_t pathId, int maxCount) const;
    // The ids of the offered equipment of a category, in table order.
    std::vector<std::string> getEquips(std::int32_t type) const;
    // The units whose game type is this one.
    std::vector<Configs::UnitConfig*> UnitsOf(GameType gameType);
    std::vector<Configs::UnitConfig*> CourseUnit() { return UnitsOf(GameType::Course); }
    std::vector<Configs::UnitConfig*> TrainingUnit() { return UnitsOf(GameType::Training); }
    // The option at that position, or null.
    Configs::CourseChooseOption* getCourseTypes(int index);
    Configs::CourseChooseOption* getCourseDifficulties(int index);
    // The first title named exactly so, or null.
    Configs::TitleConfig* GetTitle(const std::string& name);
    // The channel text, or the empty text.
    std::string GetChannelText(std::int64_t textId) const;

    // The load level, 1 and up, at which a rider at this cadence makes this power on the model;
    // loadLevel when the model has no table.
    std::int32_t GetLoadLevel(const std::string& modelName, std::int32_t cadence, float watt,
                              std::int32_t loadLevel = 1) const;
    // Every riding step's level for this bike model and the rider's FTP in watts (0: none).
    void CalcBodyObstacle(const std::string& bike, float ftp);
    // Downloads and stores the model's power table, then calls callback exactly once, whether or
    // not a table was stored.
    void loadFTP(const std::string& deviceType, std::function<void()> callback);
    // Stores a whole power table; a text that is not one leaves the stored table as it was.
    [[nodiscard]] Result<void> StoreFtpTable(const std::string& model, std::string_view text);

    // After sign-in: removes the units the edition's filter names, then names the equipment.
    void Filtrate();
    void removeUnit(std::int64_t unitId) { dictUnit.Remove(unitId); }
    void ApplyChannel();
    // The grade map's promotion places replace the grade's condition; subscribed to the data hub.
    void onGradeMatch(const GradeMatch& match);

    // Around rides: the pictures of cities, equipment, routes and units are released, and loaded
    // again; the reload reports (total, count) - total first - and is done when they are equal.
    void UnloadResource();
    void ReloadResource(std::function<void(int total, int count)> callback);
    // The awaitable form: the same reports, and it completes with the total once every picture is back.
    AsyncOperation<int> ReloadResourceAsync(std::function<void(int total, int count)> progress);

    const Configs::ConfigTable<std::int64_t, Configs::CareerConfig>& DictCareer() const { return dictCareer; }
    const Configs::ConfigTable<std::int64_t, Configs::RewardTypeConfig>& DictRewardType() const {
        return dictRewardType;
    }
    const Configs::ConfigTable<std::int64_t, Configs::CityConfig>& DictCity() const { return dictCity; }
    const Configs::ConfigTable<std::int64_t, Configs::EquipTypeConfig>& DictEquipType() const { return dictEquipType; }
    const Configs::ConfigTable<std::string, Configs::EquipConfig>& DictEquip() const { return dictEquip; }
    const Configs::ConfigTable<std::string, Configs::ItemConfig>& DictItem() const { return dictItem; }
    const Configs::ConfigTable<std::int64_t, Configs::HintConfig>& DictHint() const { return dictHint; }
    const Configs::ConfigTable<std::int64_t, Configs::PathConfig>& DictPath() const { return dictPath; }
    const Configs::ConfigTable<std::int64_t, Configs::CourseConfig>& DictCourse() const { return dictCourse; }
    const Configs::ConfigTable<std::string, Configs::CourseDataConfig>& DictCourseData() const {
        return dictCourseData;
    }
    const Configs::ConfigTable<std::int64_t, Configs::UnitConfig>& DictUnit() const { return dictUnit; }
    const Configs::ConfigTable<std::int64_t, Configs::GradeConfig>& DictGrade() const { return dictGrade; }
    const Configs::ConfigTable<std::int64_t, Configs::TrainingConfig>& DictTraining() const { return dictTraining; }
    const Configs::ConfigTable<std::int64_t, Configs::ChampionConfig>& DictChampion() const { return dictChampion; }
    const std::vector<std::unique_ptr<Configs::Ad>>& Ads() const { return listAds; }
    const std::vector<Configs::CourseChooseOption>& CourseTypes() const { return courseTypes; }
    const std::vector<Configs::CourseChooseOption>& CourseDifficulties() const { return courseDifficulties; }
    const Configs::ConfigTable<std::int32_t, Configs::TitleConfig>& DictTitle() const { return dictTitle; }
    const Configs::ConfigTable<std::int64_t, Configs::PilotConfig>& DictPilot() const { return dictPilot; }
    const Configs::ConfigTable<std::int64_t, Configs::DynamicConfig>& DictDynamic() const { return dictDynamic; }
    const Configs::ConfigTable<std::int64_t, Configs::FilterConfig>& DictFilter() const { return dictFilter; }
    const Configs::ConfigTable<std::int64_t, Configs::ChannelConfig>& DictChannel() const { return dictChannel; }
    const Configs::ConfigTable<std::string, Configs::FtpGroup>& DictFtp() const { return dictFtp; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The game server's envelope as the store reads it.
    struct Envelope {
        bool success = false;
        std::string message;
        nlohmann::json data;
    };
    // The reply text as an envelope, or why it is none. A decoded envelope raises the HTTP
    // client's reply notice, as every game-server reply does.
    static Result<Envelope> readEnvelope(std::string_view replyText);

    Task loadTask();
    void report();
    void addTotal(int amount, bool isReported);
    void addCount();
    void fail(const std::string& message);
    void stopHttp();
    void onFtpText(const std::string& model, const Result<std::string>& text);

    void storeAd(const nlohmann::json& data);
    void addFallbackAd();
    void storeMatch(const nlohmann::json& data);
    void storeEquipment(const nlohmann::json& data);
    void storeRows(int table, const nlohmann::json& data);
    void storeHardwareTable(const HardwareTable& hardware);

    // Runs done once: with the answer, or with default values once the bound has passed.
    template<typename... Args>
    std::function<void(Args...)> bounded(const std::string& what,
                                         std::type_identity_t<std::function<void(Args...)>> done);

    struct PendingAnswer {
        std::string what;
        std::chrono::steady_clock::time_point deadline;
        std::shared_ptr<bool> isAnswered;
        std::function<void()> giveUp;
    };

    class BoundedAssets;

    // Declared first so that it outlives every record that loads through it.
    std::unique_ptr<BoundedAssets> assets;

    Configs::ConfigTable<std::int64_t, Configs::CareerConfig> dictCareer;
    Configs::ConfigTable<std::int64_t, Configs::RewardTypeConfig> dictRewardType;
    Configs::ConfigTable<std::int64_t, Configs::CityConfig> dictCity;
    Configs::ConfigTable<std::int64_t, Configs::EquipTypeConfig> dictEquipType;
    Configs::ConfigTable<std::string, Configs::EquipConfig> dictEquip;
    Configs::ConfigTable<std::string, Configs::ItemConfig> dictItem;
    Configs::ConfigTable<std::int64_t, Configs::HintConfig> dictHint;
    Configs::ConfigTable<std::int64_t, Configs::PathConfig> dictPath;
    Configs::ConfigTable<std::int64_t, Configs::CourseConfig> dictCourse;
    Configs::ConfigTable<std::string, Configs::CourseDataConfig> dictCourseData;
    Configs::ConfigTable<std::int64_t, Configs::UnitConfig> dictUnit;
    Configs::ConfigTable<std::int64_t, Configs::GradeConfig> dictGrade;
    Configs::ConfigTable<std::int64_t, Configs::TrainingConfig> dictTraining;
    Configs::ConfigTable<std::int64_t, Configs::ChampionConfig> dictChampion;
    std::vector<std::unique_ptr<Configs::Ad>> listAds;
    std::vector<Configs::CourseChooseOption> courseTypes;
    std::vector<Configs::CourseChooseOption> courseDifficulties;
    Configs::ConfigTable<std::int32_t, Configs::TitleConfig> dictTitle;
    Configs::ConfigTable<std::int64_t, Configs::PilotConfig> dictPilot;
    Configs::ConfigTable<std::int64_t, Configs::DynamicConfig> dictDynamic;
    Configs::ConfigTable<std::int64_t, Configs::FilterConfig> dictFilter;
    Configs::ConfigTable<std::int64_t, Configs::ChannelConfig> dictChannel;
    Configs::ConfigTable<std::string, Configs::FtpGroup> dictFtp;

    int total = 0;
    int count = 0;
    bool isStarted = false;
    ProgressCallback callback;
    ErrorCallback onError;
    std::vector<PendingAnswer> pendingAnswers;
    SubscriptionSet subscriptions;
};
