/*
 * Loads the server's configuration tables, adverts and hardware list over HTTP, keeps the decoded
 * records in keyed tables and answers look-ups from them. loadTask sends the requests without
 * waiting in between; HandOver brings each reply to StoreAds, StoreTable or StoreHardware, which
 * open the envelope and pass the data on to be stored. Two shared counters track the load: total
 * grows as work is found, addCount marks a piece finished, and loadTask waits until they are
 * equal. A failed table or hardware list ends in fail, which stops the HTTP client, while failed
 * adverts and power tables still count as finished. Filtrate, ApplyChannel and onGradeMatch change
 * records already stored, so they have an effect only once the tables they use are loaded.
 */
#include "server/ConfigManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/ConfigJson.h"
#include "base/ConfigText.h"
#include "devices/HardwareRecords.h"
#include "loading/ResourceManager.h"
#include "platform/core/Clocks.h"
#include "platform/log/Log.h"
#include "server/DataHandler.h"
#include "server/MatchConfig.h"
#include "server/MatchRecords.h"
#include "transport/ContentType.h"
#include "transport/HttpUtility.h"
#include "transport/MotionData.h"
#include "transport/Request.h"
#include "transport/ZumiroData.h"
#include "transport/ZumiroRequest.h"

using namespace Configs;

namespace {

// The table's number and what it holds, as the log lines name it.
std::string TableName(int table) {
    for (const ConfigManager::TableRequest& request : ConfigManager::TABLES)
        if (request.table == table)
            return fmt::format("{} ({})", table, request.contents);
    // A number outside TABLES has no description and stands alone: 1 gives "1 (routes and games)",
    // 13 gives "13".
    return std::to_string(table);
}

// Adds a record under its key; a key the table holds already keeps the first record.
template<typename Key, typename Record>
Record* AddUnique(ConfigTable<Key, Record>& table, Key key, Record&& record, std::string_view tableName) {
    // The key is a by-value parameter, so it was copied before the record is moved from here. The
    // incoming record is used up either way; a null return tells the caller to start no loading
    // and add nothing to the total.
    Record* stored = table.Add(key, std::make_unique<Record>(std::move(record)));
    if (!stored)
        Log::Warn("config table {}: a second {} with the id {} is left out", tableName, Record::JSON_RECORD_NAME, key);
    return stored;
}

// The callbacks of a plain request that hand its reply text, or its transport failure, to one
// of the store's reply procedures while the store is there.
template<typename Procedure>
std::pair<HttpUtility::TextCallback, HttpUtility::ErrorCallback> HandOver(Ref<ConfigManager> self,
                                                                          Procedure procedure) {
    // A request can outlive the store, so the callbacks hold a Ref and look the store up when the
    // reply arrives; a reply that finds no store is dropped.
    HttpUtility::TextCallback onReply([self, procedure](std::int64_t, const std::string& text, bool) {
        if (ConfigManager* store = self.Get())
            procedure(*store, Result<std::string>(text));
    });
    HttpUtility::ErrorCallback onFailure = [self, procedure](const std::string& error) {
        if (ConfigManager* store = self.Get())
            procedure(*store, Result<std::string>(Error::Network(error)));
    };
    return {std::move(onReply), std::move(onFailure)};
}

template<typename Record> std::vector<Record> ReadRows(const nlohmann::json& data) {
    return ReadList<Record>(data, Record::JSON_RECORD_NAME);
}

} // namespace

// The store's asset source: the given one, with every picture download bounded, so that one that
// never answers counts as failed and the load still ends.
class ConfigManager::BoundedAssets final : public ConfigAssets {
public:
    BoundedAssets(ConfigManager& owner, std::unique_ptr<ConfigAssets> source)
        : store(owner), inner(std::move(source)) {}

    void LoadPicture(PictureKind kind, const std::string& name, PictureDone done) override {
        inner->LoadPicture(kind, name, std::move(done));
    }
    void LoadPathClip(const std::string& name, ClipDone done) override { inner->LoadPathClip(name, std::move(done)); }
    void LoadPathTracker(const std::string& name, TemplateDone done) override {
        inner->LoadPathTracker(name, std::move(done));
    }
    void DownloadPicture(const std::string& url, int maxSize, bool clip, PictureDone done) override {
        // On a time-out, done receives a default Picture and LoadHandle, so the caller's callback
        // still runs and the picture is still counted. The other loads are passed straight to the
        // inner source without a deadline.
        inner->DownloadPicture(url, maxSize, clip,
                               store.bounded<Picture, LoadHandle>("a picture download", std::move(done)));
    }
    Picture FindIcon(const std::string& name) override { return inner->FindIcon(name); }
    void ReleaseUnused() override { inner->ReleaseUnused(); }

private:
    ConfigManager& store; // owns this source
    std::unique_ptr<ConfigAssets> inner;
};

ConfigManager::ConfigManager() = default;
// Constructor and destructor are defined here because the unique_ptr member needs the complete
// BoundedAssets, which the header only declares.
ConfigManager::~ConfigManager() = default;

void ConfigManager::Awake() {
    SingletonBehaviour<ConfigManager>::Awake();
    gameObject().DontDestroyOnLoad();
    // The handler holds a bare this, so OnDestroy has to clear the subscription before the object
    // goes.
    subscriptions.Add(DataHandler::onGradeMatch.Subscribe([this](const GradeMatch& match) { onGradeMatch(match); }));
    // A source given through SetAssets before Awake is kept; the default only fills the gap.
    if (!assets)
        SetAssets(Configs::MakeResourceConfigAssets());
}

void ConfigManager::OnDestroy() {
    subscriptions.Clear();
    SingletonBehaviour<ConfigManager>::OnDestroy();
}

// Needs a source: Awake or SetAssets must have run first, since the pointer is dereferenced
// unchecked.
ConfigAssets& ConfigManager::Assets() { return *assets; }

void ConfigManager::SetAssets(std::unique_ptr<ConfigAssets> source) {
    // The wrapper goes around whatever source is given, so a replacement source gets the same
    // download deadline as the default one.
    assets = std::make_unique<BoundedAssets>(*this, std::move(source));
}

void ConfigManager::Update() {
    if (pendingAnswers.empty())
        return;
    const auto now = Clocks::RealNow();
    std::vector<PendingAnswer> expired;
    // One pass sorts the entries: answered ones are dropped, ones before their deadline stay, and
    // overdue ones are moved to a list of their own.
    std::erase_if(pendingAnswers, [&](PendingAnswer& pending) {
        if (*pending.isAnswered)
            return true;
        if (now < pending.deadline)
            return false;
        expired.push_back(std::move(pending));
        return true;
    });
    // The give-up calls wait until the erase is finished because they run foreign callbacks, and
    // one of those may start another bounded download, which appends to pendingAnswers.
    for (PendingAnswer& pending : expired) {
        Log::Warn("ConfigManager: {} did not answer in {} s; it counts as failed", pending.what,
                  DOWNLOAD_BOUND.count());
        *pending.isAnswered = true;
        pending.giveUp();
    }
}

// Args are named by the caller; type_identity_t keeps done out of template deduction, so a plain
// lambda can be passed for it.
template<typename... Args>
std::function<void(Args...)> ConfigManager::bounded(const std::string& what,
                                                    std::type_identity_t<std::function<void(Args...)>> done) {
    // The flag is shared by the returned wrapper and the pending entry, and whichever comes first
    // sets it. It is a plain bool, so the answers and Update must run on the same thread.
    auto isAnswered = std::make_shared<bool>(false);
    auto shared = std::make_shared<std::function<void(Args...)>>(std::move(done));
    // The deadline is fixed now from downloadBound, so a later change of the bound affects only
    // later downloads. Giving up passes a default for each argument: for a power table that is
    // code 0, two empty texts and success false, which reads as a failure.
    pendingAnswers.push_back({what, Clocks::RealNow() + downloadBound, isAnswered, [shared] { (*shared)(Args{}...); }});
    return [isAnswered, shared](Args... args) {
        if (*isAnswered)
            return; // too late: it counted as failed already
        *isAnswered = true;
        (*shared)(std::move(args)...);
    };
}

void ConfigManager::report() {
    if (callback)
        callback(count, total);
}

// An unreported growth is not lost: the next report carries the new total. Call this before
// starting the work it stands for, because the work may finish inside its own call.
void ConfigManager::addTotal(int amount, bool isReported) {
    total += amount;
    if (isReported)
        report();
}

void ConfigManager::addCount() {
    ++count;
    report();
}

void ConfigManager::OnError(const std::string&) { stopHttp(); }

// The callers return without counting the failed reply, so count stays below total and the wait in
// loadTask does not end. The HTTP client is stopped before the listener hears of the failure.
void ConfigManager::fail(const std::string& message) {
    Log::Error("ConfigManager: {}", message);
    OnError(message);
    if (onError)
        onError(message);
}

// Only a text that cannot be decoded is an error here. A refusal by the server is a valid envelope
// with success false, so callers have to test both; the notice is raised for refusals too.
Result<ConfigManager::Envelope> ConfigManager::readEnvelope(std::string_view replyText) {
    Result<MotionData<nlohmann::json>> envelope = DecodeMotionData<nlohmann::json>(replyText, FieldPolicy::Lenient);
    if (!envelope)
        return envelope.error();
    HttpUtility::NoticeReply(envelope->code, envelope->Message());
    return Envelope{envelope->success, envelope->Message(), std::move(envelope->data)};
}

void ConfigManager::StoreAds(const Result<std::string>& reply) {
    DecodeScope scope("adverts");
    if (!reply) {
        // An advert failure never fails the load: the rider sees the built-in advert.
        Log::Warn("ConfigManager: the advert list failed: {}", reply.error().message);
        addCount();
        addFallbackAd(); // grows total before its picture can answer
        report();
        return;
    }
    // An undecodable reply and a refused one are treated alike: both give the built-in advert.
    Result<Envelope> envelope = readEnvelope(*reply);
    if (envelope && envelope->success)
        storeAd(envelope->data);
    else
        addFallbackAd();
    // The request's own unit is counted last, which keeps the load open while adverts are being
    // added. With total 1 and one advert that answers at once, total becomes 2, count 1, and only
    // this line makes it 2 of 2.
    addCount();
}

void ConfigManager::storeAd(const nlohmann::json& data) {
    std::vector<Ad> ads = ReadRows<Ad>(data);
    // A successful reply without a single advert also gets the built-in one, so listAds is not
    // left empty.
    if (ads.empty()) {
        addFallbackAd();
        return;
    }
    for (Ad& ad : ads) {
        listAds.push_back(std::make_unique<Ad>(std::move(ad)));
        // The callback keeps this pointer until the picture arrives. It stays valid while listAds
        // grows because the vector holds unique_ptrs, so only the pointers move and not the
        // adverts.
        Ad* stored = listAds.back().get();
        addTotal(1, false);
        assets->DownloadPicture(stored->url, AD_PICTURE_SIZE, false, [this, stored](Picture picture, LoadHandle use) {
            stored->sprite = std::move(picture);
            stored->task = std::move(use);
            addCount();
        });
    }
}

// The advert is default-made and gets only a picture and its load handle, so its other fields keep
// their defaults.
void ConfigManager::addFallbackAd() {
    listAds.push_back(std::make_unique<Ad>());
    Ad* stored = listAds.back().get();
    addTotal(1, false);
    assets->LoadPicture(PictureKind::Icon, FALLBACK_AD_ICON, [this, stored](Picture picture, LoadHandle use) {
        stored->sprite = std::move(picture);
        stored->task = std::move(use);
        addCount();
    });
}

// Any failure of a table, whether in transport, decoding or a refusal, fails the whole load,
// unlike StoreAds.
void ConfigManager::StoreTable(int table, const Result<std::string>& reply) {
    const std::string tableName = TableName(table);
    DecodeScope scope(tableName);
    if (!reply) {
        fail(fmt::format("config table {} failed: {}", tableName, reply.error().message));
        return;
    }
    Result<Envelope> envelope = readEnvelope(*reply);
    if (!envelope) {
        fail(fmt::format("config table {}: {}", tableName, envelope.error().message));
        return;
    }
    if (!envelope->success) {
        // This text reaches the onError listener, so the server's own message is preferred and the
        // generic one is used only when it is empty.
        fail(envelope->message.empty() ? fmt::format("config table {} was refused", tableName) : envelope->message);
        return;
    }
    // Tables 1 and 3 carry one object holding several lists; the others are read as a single list
    // of rows.
    switch (table) {
    case 1: storeMatch(envelope->data); break;
    case 3: storeEquipment(envelope->data); break;
    default: storeRows(table, envelope->data); break;
    }
}

// Counts once after each of the six lists, which is the weight 6 that TABLES gives table 1; adding
// or dropping a list means changing both, or count and total never meet. Each stored record adds
// one more to both: with two routes and nothing else, total grows by 2 and count by 6 plus 2.
void ConfigManager::storeMatch(const nlohmann::json& data) {
    const std::string tableName = TableName(1);
    MatchConfig match;
    if (!data.is_null())
        ReadRecord(data, match); // a value that is no object is reported and leaves every list empty

    for (PathConfig& path : match.pathLines) {
        if (PathConfig* stored = AddUnique(dictPath, path.pathId, std::move(path), tableName)) {
            // The total grows before Load, which may call back before it returns. A duplicate
            // route gives null above and touches neither counter.
            addTotal(1, true);
            stored->Load(*assets, [this] { addCount(); });
        }
    }
    addCount();
    for (CourseConfig& course : match.configCourses) {
        if (CourseConfig* stored = AddUnique(dictCourse, course.ID(), std::move(course), tableName)) {
            addTotal(1, true);
            stored->Load([this] { addCount(); });
        }
    }
    addCount();
    for (UnitConfig& unit : match.units) {
        // The key is widened to 64 bits because AddUnique deduces its key type from both the table
        // and this argument, and the two must agree.
        if (UnitConfig* stored = AddUnique(dictUnit, std::int64_t{unit.unitId}, std::move(unit), tableName)) {
            addTotal(1, true);
            stored->Load(*assets, [this] { addCount(); });
        }
    }
    addCount();
    for (GradeConfig& grade : match.grades) {
        if (GradeConfig* stored = AddUnique(dictGrade, grade.ID(), std::move(grade), tableName)) {
            addTotal(1, true);
            stored->Load([this] { addCount(); });
        }
    }
    addCount();
    for (TrainingConfig& training : match.trainings) {
        if (TrainingConfig* stored = AddUnique(dictTraining, training.ID(), std::move(training), tableName)) {
            addTotal(1, true);
            stored->Load([this] { addCount(); });
        }
    }
    addCount();
    for (ChampionConfig& champion : match.champions) {
        if (ChampionConfig* stored = AddUnique(dictChampion, champion.ID(), std::move(champion), tableName)) {
            addTotal(1, true);
            stored->Load([this] { addCount(); });
        }
    }
    addCount();
}

// Counts twice, once for each list, to match the weight 2 of table 3.
void ConfigManager::storeEquipment(const nlohmann::json& data) {
    const std::string tableName = TableName(3);
    EquipList list;
    if (!data.is_null())
        ReadRecord(data, list);
    for (EquipConfig& item : list.equipments) {
        const std::string id = item.mark;
        if (EquipConfig* stored = AddUnique(dictEquip, id, std::move(item), tableName)) {
            addTotal(1, true);
            stored->Load(*assets, [this] { addCount(); });
        }
    }
    addCount();
    // Equipment types start no load of their own, so they add nothing to the total.
    for (EquipTypeConfig& type : list.configEquipTypeVos) {
        const std::int64_t id = type.equipTypeId;
        AddUnique(dictEquipType, id, std::move(type), tableName);
    }
    addCount();
}

void ConfigManager::storeRows(int table, const nlohmann::json& data) {
    const std::string tableName = TableName(table);
    switch (table) {
    case 2:
        // The rows are a temporary list that lives until the loop ends, so each one can be moved
        // into the table.
        for (CareerConfig& row : ReadRows<CareerConfig>(data))
            AddUnique(dictCareer, std::int64_t{row.rewardlevel}, std::move(row), tableName);
        break;
    case 4:
        for (CityConfig& row : ReadRows<CityConfig>(data)) {
            if (CityConfig* stored = AddUnique(dictCity, std::int64_t{row.cityId}, std::move(row), tableName)) {
                addTotal(2, true); // its own picture and the fallback
                stored->Load(*assets, [this] { addCount(); });
            }
        }
        break;
    case 5:
        for (ItemConfig& row : ReadRows<ItemConfig>(data)) {
            const std::string id = row.itemId;
            AddUnique(dictItem, id, std::move(row), tableName);
        }
        break;
    case 6:
        for (RewardTypeConfig& row : ReadRows<RewardTypeConfig>(data))
            AddUnique(dictRewardType, std::int64_t{row.rewardId}, std::move(row), tableName);
        break;
    case 7:
        for (CourseDataConfig& row : ReadRows<CourseDataConfig>(data)) {
            const std::string id = row.courseId;
            // The derived values are computed only for the record that was kept; a duplicate gives
            // null and is skipped.
            if (CourseDataConfig* stored = AddUnique(dictCourseData, id, std::move(row), tableName))
                stored->Calc();
        }
        break;
    case 8:
        for (HintConfig& row : ReadRows<HintConfig>(data))
            AddUnique(dictHint, std::int64_t{row.hintId}, std::move(row), tableName);
        break;
    case 9:
        // Options go into two plain lists in reply order, because getCourseTypes and
        // getCourseDifficulties look them up by position. Rows of any other optionType are dropped
        // without a log line.
        for (CourseChooseOption& row : ReadRows<CourseChooseOption>(data)) {
            if (row.optionType == 1)
                courseTypes.push_back(std::move(row));
            else if (row.optionType == 2)
                courseDifficulties.push_back(std::move(row));
        }
        break;
    case 10:
        for (TitleConfig& row : ReadRows<TitleConfig>(data)) {
            if (TitleConfig* stored = AddUnique(dictTitle, row.id, std::move(row), tableName)) {
                addTotal(1, true);
                stored->Load(*assets, [this] { addCount(); });
            }
        }
        break;
    case 11:
        for (PilotConfig& row : ReadRows<PilotConfig>(data)) {
            if (PilotConfig* stored = AddUnique(dictPilot, row.pilotId, std::move(row), tableName)) {
                addTotal(1, true);
                stored->Load(*assets, [this] { addCount(); });
            }
        }
        break;
    case 12:
        for (DynamicConfig& row : ReadRows<DynamicConfig>(data))
            AddUnique(dictDynamic, std::int64_t{row.dynamicType}, std::move(row), tableName);
        break;
    case 14:
        for (FilterConfig& row : ReadRows<FilterConfig>(data))
            AddUnique(dictFilter, std::int64_t{row.filterId}, std::move(row), tableName);
        break;
    case 16:
        for (ChannelConfig& row : ReadRows<ChannelConfig>(data))
            AddUnique(dictChannel, std::int64_t{row.textId}, std::move(row), tableName);
        break;
    default: Log::Warn("ConfigManager: table {} is not one the store reads", table); break;
    }
    // One count for the whole table whatever its number, even one the store does not read,
    // matching the weight 1 of these tables.
    addCount();
}

// This reply has a different envelope from the game server's, with a status instead of a success
// flag, and it does not go through readEnvelope, so no reply notice is raised here.
void ConfigManager::StoreHardware(const Result<std::string>& reply) {
    DecodeScope scope("hardware list");
    if (!reply) {
        fail(fmt::format("the hardware list failed: {}", reply.error().message));
        return;
    }
    Result<ZumiroData<HardwareTable>> envelope = DecodeZumiroData<HardwareTable>(*reply, FieldPolicy::Lenient);
    if (!envelope) {
        fail(fmt::format("the hardware list is undecodable: {}", envelope.error().message));
        return;
    }
    if (!envelope->Success()) {
        fail(fmt::format("the hardware list was refused (status {})", envelope->status));
        return;
    }
    storeHardwareTable(envelope->data);
}

void ConfigManager::storeHardwareTable(const HardwareTable& hardware) {
    for (const Hardware& device : hardware.allDevice) {
        if (device.type != Hardware::EXERCISE_BIKE)
            continue;
        // Added before the download starts, since loadFTP calls back at once when there is no
        // client. The list's own unit is counted after the loop, so two bikes make total grow by 2
        // and count by 3 in the end.
        addTotal(1, false);
        // The serial_no becomes the key of the power table, so GetLoadLevel and CalcBodyObstacle
        // find it only under that same text.
        loadFTP(device.serial_no, [this] { addCount(); });
    }
    addCount();
}

Result<void> ConfigManager::StoreFtpTable(const std::string& model, std::string_view text) {
    // Parsed before anything is removed, so a bad text leaves the old table in place.
    Result<FtpGroup> group = FtpGroup::Parse(model, text);
    if (!group)
        return group.error();
    // The old table has to go first, because Add keeps the record already stored under a key.
    dictFtp.Remove(model);
    dictFtp.Add(model, std::make_unique<FtpGroup>(std::move(*group)));
    return Ok{};
}

std::int32_t ConfigManager::GetLoadLevel(const std::string& modelName, std::int32_t cadence, float watt,
                                         std::int32_t loadLevel) const {
    const FtpGroup* table = dictFtp.Find(modelName);
    return table ? table->GetLoadLevel(cadence, watt, loadLevel) : loadLevel;
}

void ConfigManager::CalcBodyObstacle(const std::string& bike, float ftp) {
    // This is null when the bike has no table; the course data records are still called, with the
    // null passed on.
    const FtpGroup* table = dictFtp.Find(bike);
    for (CourseDataConfig& data : dictCourseData)
        data.CalcBodyObstacle(table, ftp);
}

// The id alone is not enough: each game type has its own table, and the same number may exist in
// several of them.
GameConfig* ConfigManager::getGame(GameType gameType, std::int64_t gameId) {
    switch (gameType) {
    case GameType::FTP:
    case GameType::Training: return getTraining(gameId);
    case GameType::Course:
    case GameType::DiyCourse: return getCourse(gameId);
    case GameType::Grade: return getGrade(gameId);
    case GameType::Champion:
    case GameType::FriendPK:
    case GameType::TeamPK: return getChampion(gameId);
    default: return nullptr;
    }
}

// Narrower than getGame: FTP and the three room race types fall to the default and give null, even
// where getGame would find a record.
PathConfig* ConfigManager::getPath(GameType gameType, std::int64_t gameId) {
    const GameConfig* game = nullptr;
    switch (gameType) {
    case GameType::Course:
    case GameType::DiyCourse: game = getCourse(gameId); break;
    case GameType::Training: game = getTraining(gameId); break;
    case GameType::Grade: game = getGrade(gameId); break;
    default: break;
    }
    return game ? game->Path() : nullptr;
}

// The ids are collected in table order, then sorted and cut. With routes 5, 2, 9 and 7, pathId 4
// and maxCount 2, the list goes from 5, 9, 7 to 5, 7, 9 and ends as 5, 7. pathId itself need not
// exist, and a negative maxCount counts as 0.
std::vector<std::int64_t> ConfigManager::getNextPaths(std::int64_t pathId, int maxCount) const {
    std::vector<std::int64_t> ids;
    for (auto row = dictPath.begin(); row != dictPath.end(); ++row) {
        if (row.key() > pathId)
            ids.push_back(row.key());
    }
    std::sort(ids.begin(), ids.end());
    if (ids.size() > static_cast<std::size_t>(std::max(maxCount, 0)))
        ids.resize(static_cast<std::size_t>(std::max(maxCount, 0)));
    return ids;
}

std::vector<std::string> ConfigManager::getEquips(std::int32_t type) const {
    std::vector<std::string> ids;
    for (const EquipConfig& item : dictEquip) {
        if (item.category == type && item.Active())
            ids.push_back(item.mark);
    }
    return ids;
}

// The pointers lead to records the table owns, so a list taken before Filtrate or removeUnit may
// name units that are gone afterwards.
std::vector<UnitConfig*> ConfigManager::UnitsOf(GameType gameType) {
    std::vector<UnitConfig*> units;
    for (UnitConfig& unit : dictUnit) {
        if (unit.GameType() == gameType)
            units.push_back(&unit);
    }
    return units;
}

// The pointer leads into a vector that grows while table 9 is stored, so take it only after that
// table is in.
CourseChooseOption* ConfigManager::getCourseTypes(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= courseTypes.size())
        return nullptr;
    return &courseTypes[static_cast<std::size_t>(index)];
}

CourseChooseOption* ConfigManager::getCourseDifficulties(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= courseDifficulties.size())
        return nullptr;
    return &courseDifficulties[static_cast<std::size_t>(index)];
}

Picture ConfigManager::TitleBadge(std::int32_t id) {
    ConfigManager* configs = Instance();
    TitleConfig* found = configs ? configs->GetTitle(id) : nullptr;
    return found ? found->Sprite() : nullptr;
}

TitleConfig* ConfigManager::GetTitle(const std::string& name) {
    for (TitleConfig& title : dictTitle) {
        if (title.name == name)
            return &title;
    }
    return nullptr;
}

std::string ConfigManager::GetChannelText(std::int64_t textId) const {
    const ChannelConfig* text = dictChannel.Find(textId);
    return text ? text->content : std::string();
}

// Does nothing when no filter bears the edition's name, which is also the case before table 14 is
// loaded.
void ConfigManager::Filtrate() {
    for (const FilterConfig& filter : dictFilter) {
        if (filter.name != EDITION_NAME)
            continue;
        for (const std::string& unit : filter.Units()) {
            if (std::optional<std::int64_t> id = ParseInt64(unit))
                removeUnit(*id);
            else
                Log::Warn("ConfigManager: the filter {} lists \"{}\", which is no unit id", filter.filterId, unit);
        }
        // Only the first filter with the edition's name is applied; a later one of the same name
        // is ignored.
        return;
    }
}

void ConfigManager::ApplyChannel() {
    for (EquipConfig& item : dictEquip) {
        // Until this runs, a numeric name is the id of a channel text: the name "1203" is replaced
        // by text 1203, or by an empty name if there is no such text. Names that are not numbers
        // are left alone, so the channel texts must be loaded first.
        if (std::optional<std::int64_t> textId = ParseInt64(item.name))
            item.SetName(GetChannelText(*textId));
    }
}

void ConfigManager::onGradeMatch(const GradeMatch& match) {
    // A match for a grade that is not in the table, or not loaded yet, is ignored and not kept for
    // later.
    if (GradeConfig* grade = getGrade(match.levelId))
        grade->SetCondition(match.riseTerm);
}

void ConfigManager::UnloadResource() {
    for (CityConfig& city : dictCity)
        city.Unload();
    for (EquipConfig& item : dictEquip)
        item.Unload();
    for (PathConfig& path : dictPath)
        path.Unload();
    for (UnitConfig& unit : dictUnit)
        unit.Unload();
    // Comes last, so that the pictures just let go by the records can be among the unused ones.
    assets->ReleaseUnused();
}

void ConfigManager::ReloadResource(std::function<void(int total, int count)> reloadCallback) {
    struct Progress {
        int total = 0;
        int count = 0;
    };
    // Reloads have counters of their own, so IsLoaded and the load's progress are not disturbed.
    // They are shared because the callbacks may run long after this method has returned.
    auto progress = std::make_shared<Progress>();
    auto reportReload = [progress, reloadCallback] {
        if (reloadCallback)
            reloadCallback(progress->total, progress->count);
    };
    auto completed = [progress, reportReload] {
        ++progress->count;
        reportReload();
    };
    for (CityConfig& city : dictCity) {
        // Two per city, for its own picture and the fallback, as in the first load.
        progress->total += 2;
        city.Reload(*assets, completed);
    }
    for (EquipConfig& item : dictEquip) {
        progress->total += 1;
        item.Reload(*assets, completed);
    }
    for (PathConfig& path : dictPath) {
        progress->total += 1;
        path.Reload(*assets, completed);
    }
    for (UnitConfig& unit : dictUnit) {
        progress->total += 1;
        unit.Reload(*assets, completed);
    }
    // Gives the caller the full total, and at least one report even when there is nothing to
    // reload, as 0 of 0.
    reportReload();
}

AsyncOperation<int> ConfigManager::ReloadResourceAsync(std::function<void(int total, int count)> progress) {
    // A picture answered inside the call counts against a total that is still growing: only the
    // call's last report, and those after it, can tell the end.
    struct Reload {
        AsyncOperation<int> done;
        int total = 0;
        int count = 0;
        bool isCalled = false;
    };
    auto reload = std::make_shared<Reload>();
    ReloadResource([reload, progress](int reloadTotal, int reloadCount) {
        if (progress)
            progress(reloadTotal, reloadCount);
        reload->total = reloadTotal;
        reload->count = reloadCount;
        // Before isCalled is set, equal numbers prove nothing: a city answering at once reports 2
        // of 2 while the units are not yet added.
        if (reload->isCalled && reloadCount >= reloadTotal)
            reload->done.Complete(reloadTotal);
    });
    reload->isCalled = true;
    // Covers a reload whose pictures all answered inside the call, or that had none; no later
    // report would come to complete it.
    if (reload->count >= reload->total)
        reload->done.Complete(reload->total);
    return reload->done;
}

void ConfigManager::LoadData(ProgressCallback progress, ErrorCallback failure) {
    // Both callbacks are stored before the coroutine starts, because loadTask reports, or fails
    // for want of an HTTP client, in its first steps.
    callback = std::move(progress);
    onError = std::move(failure);
    StartCoroutine(loadTask());
}

Task ConfigManager::loadTask() {
    HttpUtility* http = HttpUtility::Instance();
    if (!http) {
        fail("there is no HTTP client to load the configuration with");
        co_return;
    }
    // IsLoaded needs this flag: before a load both counters are 0 and would already look equal.
    isStarted = true;
    total = 1; // the advert request
    count = 0;
    report();

    const Ref<ConfigManager> self(this);
    auto [adsReply, adsFailure] =
        HandOver(self, [](ConfigManager& store, const Result<std::string>& reply) { store.StoreAds(reply); });
    http->PostData(Request::urlAds, "", "", ContentType::JSON, {}, std::move(adsReply), std::move(adsFailure));
    for (const TableRequest& request : TABLES) {
        // Table growth is reported only up to table 8; later growth shows in the next report. If
        // no reply comes in between, total goes from 1 to 15 after table 8, 21 after table 16 and
        // 22 with the hardware list.
        addTotal(request.weight, request.table <= 8);
        const int table = request.table;
        auto [reply, failure] = HandOver(
            self, [table](ConfigManager& store, const Result<std::string>& text) { store.StoreTable(table, text); });
        http->GetData(Request::urlConfig + std::to_string(table), "", "", {}, std::move(reply), std::move(failure));
    }
    addTotal(1, false); // the hardware list
    auto [hardwareReply, hardwareFailure] =
        HandOver(self, [](ConfigManager& store, const Result<std::string>& reply) { store.StoreHardware(reply); });
    http->ZumiroGet(ZumiroRequest::urlWexoDevice, "", "", ContentType::FORM_DATA, {}, std::move(hardwareReply),
                    std::move(hardwareFailure));

    // The wait begins only after every request has been added to total, so an equality during the
    // sending is not taken for the end.
    co_await WaitUntil([this] { return count == total; });
    Log::Info("ConfigManager config load complete");
}

void ConfigManager::stopHttp() {
    // The client may be missing, as when loadTask fails for exactly that reason; then there is
    // nothing to stop.
    if (HttpUtility* http = HttpUtility::Instance())
        http->Termiate();
}

void ConfigManager::loadFTP(const std::string& deviceType, std::function<void()> done) {
    HttpUtility* http = HttpUtility::Instance();
    ResourceManager* resources = ResourceManager::Instance();
    // Without a client or a resource root the callback runs inside this call, so callers must have
    // their counters ready beforehand.
    if (!http || !resources) {
        Log::Warn("ConfigManager: no power table for {}: nothing to download it with", deviceType);
        if (done)
            done();
        return;
    }
    const std::string url = FtpUrl(resources->ResourceRoot(), deviceType);
    auto answered = bounded<std::int64_t, std::string, std::string, bool>(
        "the power table of " + deviceType, [self = Ref<ConfigManager>(this), deviceType,
                                             done](std::int64_t, std::string message, std::string text, bool success) {
            // After a time-out the message is empty, as bounded passes default values; Update has
            // then already logged the cause.
            if (self)
                self->onFtpText(deviceType, success ? Result<std::string>(std::move(text)) : Error::Network(message));
            if (done)
                done();
        });
    http->DownloadText(url, FtpFileName(deviceType),
                       [answered](std::int64_t code, const std::string& message, const std::string& text,
                                  bool success) { answered(code, message, text, success); });
}

// Failures here are only logged, so a model without a power table does not fail the load;
// GetLoadLevel then returns the level its caller gave.
void ConfigManager::onFtpText(const std::string& model, const Result<std::string>& text) {
    if (!text) {
        Log::Warn("ConfigManager: the power table of {} was not downloaded: {}", model, text.error().message);
        return;
    }
    if (Result<void> stored = StoreFtpTable(model, *text); !stored)
        Log::Warn("ConfigManager: {}; the model keeps no new table", stored.error().message);
}
