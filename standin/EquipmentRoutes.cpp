/*
 * Puts an ownership check in front of an equipment save handler that is already registered.
 * Register fetches that handler, then adds its own under the same method and path; a request goes
 * through the caller check, the role's equipment record and a test of each item before the fetched
 * handler runs. A refusal at any of these returns early, so nothing is stored.
 */
#include "standin/EquipmentRoutes.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "standin/Envelopes.h"
#include "standin/RiderRecords.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

using json = nlohmann::ordered_json;

constexpr const char* SAVE_PATH = "/equipment/save";

// Empty pieces are skipped: "a,,b," gives "a" and "b", and an empty text gives no items.
std::vector<std::string> Items(const std::string& equipments) {
    std::vector<std::string> items;
    std::istringstream in(equipments);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

bool IsOwned(const json& record, const std::string& item) {
    // A missing default reads as null, which equals no string, so it matches no item.
    for (const char* fallback : {"clothManDefault", "clothWomanDefault", "bikeDefault"})
        if (record.value(fallback, json()) == item)
            return true;
    // Ids must be JSON strings to match: the item "12" does not equal the number 12.
    const json owned = record.value("roleEquipmentVos", json::array());
    if (!owned.is_array())
        return false;
    for (const json& id : owned)
        if (id == item)
            return true;
    return false;
}

} // namespace

Outcome<Done> EquipmentRoutes::Register(StandinServer& server) {
    // Fetched before the Add below uses the same path, and captured by the new handler, which
    // could not pass requests on without it.
    ApiRouter<MotionData>::Handler store = server.GameApi().Find("POST", SAVE_PATH);
    if (!store)
        return Outcome<Done>::Failure("the equipment routes need the data routes' equipment save");
    // Shared ownership keeps the records alive inside the handler after Register returns.
    auto records = std::make_shared<RiderRecords>(server.Data());
    server.GameApi().Add("POST", SAVE_PATH, [records, store](const ApiRequest& request) {
        Outcome<std::int64_t> role = records->Caller(request, request.Field("roleId"));
        if (!role)
            return MotionData::Fail(MotionCode::REQUEST_ERROR, role.Error());
        Outcome<json> record = records->Get("equipment", *role);
        if (!record)
            return MotionData::Fail(MotionCode::EXEC_ERROR, record.Error());
        // IsOwned calls value(), which throws on anything but an object. With an empty object
        // instead, the role owns nothing and any item is refused.
        const json equipment = record->is_object() ? *record : json::object();
        // The whole list is checked before the store runs, so one unowned item refuses the entire
        // suit. A missing or empty field has no items to refuse and passes on.
        for (const std::string& item : Items(request.Field("equipments").value_or("")))
            if (!IsOwned(equipment, item))
                return MotionData::Fail(MotionCode::REQUEST_ERROR, NOT_OWNED_MESSAGE);
        return store(request);
    });
    return Done{};
}

} // namespace standin
