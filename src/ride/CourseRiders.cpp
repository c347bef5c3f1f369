/*
 * Builds the rider records for computer riders out of the configuration store and supplies the
 * default hooks that put them into a ride. The coach takes name and equipment from its pilot,
 * while ambient riders are drawn at random. The records and the hooks are independent, so one can
 * be replaced without the other.
 */
#include "ride/CourseRiders.h"

#include <algorithm>
#include <string>

#include "platform/core/Random.h"
#include "ride/CourseCoach.h"
#include "ride/CourseNPC.h"
#include "ride/GameController.h"
#include "server/ConfigManager.h"
#include "server/SmallConfigs.h"

CourseRiders::Add CourseRiders::coach = [](GameController& controller, const NPCData& data, int lane) {
    return controller.AddCoach<CourseCoach>(&data, lane);
};

CourseRiders::Add CourseRiders::computer = [](GameController& controller, const NPCData& data, int lane) {
    return controller.AddNPC<CourseNPC>(&data, lane);
};

namespace {

// A random entry; "0" for an empty list, so a thin table still gives a rider.
std::string PickOne(const std::vector<std::string>& ids) {
    // The result is used as an index, so the integer range must exclude its upper end.
    return ids.empty() ? std::string("0")
                       : ids[static_cast<std::size_t>(Random::Range(0, static_cast<int>(ids.size())))];
}

} // namespace

std::optional<NPCData> CourseRiders::Coach(GameType type, std::int64_t pilotID) {
    ConfigManager* store = ConfigManager::Instance();
    const Configs::PilotConfig* pilot = store ? store->GetPilot(pilotID) : nullptr;
    if (!pilot)
        return std::nullopt;
    NPCData record;
    record.id = record.roleId = record.path = record.startpoint = "0";
    record.model = static_cast<std::int32_t>(type);
    record.direction = 1;
    record.userName = pilot->nickName;
    record.equipments = pilot->Equipments(); // the sex comes last
    // Ends with the highest title ID in the table; an empty table leaves the record's default.
    for (const Configs::TitleConfig& title : store->DictTitle())
        record.title = std::max(record.title, title.ID());
    return record;
}

std::vector<NPCData> CourseRiders::Ambient(GameType type, int count) {
    std::vector<NPCData> riders;
    ConfigManager* store = ConfigManager::Instance();
    if (!store)
        return riders;
    std::vector<std::int32_t> titles;
    for (const Configs::TitleConfig& title : store->DictTitle())
        titles.push_back(title.ID());
    for (int i = 0; i < count; ++i) {
        NPCData rider;
        // Negative ids that differ within one call: index 2 gives -100002 and the name AI10002. A
        // second call starts again from the same ids.
        rider.id = rider.roleId = std::to_string(-100000 - i);
        rider.path = rider.startpoint = "0";
        rider.model = static_cast<std::int32_t>(type);
        rider.userName = "AI" + std::to_string(10000 + i);
        rider.title =
            titles.empty() ? 0 : titles[static_cast<std::size_t>(Random::Range(0, static_cast<int>(titles.size())))];
        // Drawn once, because the outfit category and the sex at the end of the equipment text
        // have to agree.
        const bool isMale = Random::Value() < 0.5f;
        const std::string outfit = PickOne(store->getEquips(isMale ? MALE_OUTFITS : FEMALE_OUTFITS));
        // The order is outfit, bike, sex, with the sex last as in the coach's equipment. Two empty
        // lists still give three parts, such as "0,0,男".
        rider.equipments = outfit + "," + PickOne(store->getEquips(BIKES)) + "," + (isMale ? "男" : "女");
        riders.push_back(std::move(rider));
    }
    return riders;
}
