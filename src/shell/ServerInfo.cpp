/*
 * Lets nlohmann::json convert a server record both ways through the two functions it finds by
 * argument lookup, which also covers containers of records. Reading fills the record handed in and
 * throws when a field cannot be read; writing puts out the same nine keys.
 */
#include "shell/ServerInfo.h"

#include "transport/EnvelopeJson.h"

void from_json(const nlohmann::json& json, ServerInfo& record) {
    if (!json.is_object())
        throw nlohmann::json::type_error::create(302, "a server record is not a JSON object", &json);
    // The braced list is built whole before the loop starts, so all nine reads have run when the
    // first result is tested. If udp_port and product are both bad, the udp_port error is the one
    // thrown, and the other fields have been read already.
    for (Result<void> read :
         {EnvelopeJson::Read(json, "name", record.name), EnvelopeJson::Read(json, "udp_addr", record.udp_addr),
          EnvelopeJson::Read(json, "udp_port", record.udp_port),
          EnvelopeJson::Read(json, "server_api", record.server_api),
          EnvelopeJson::Read(json, "zumiro_api", record.zumiro_api),
          EnvelopeJson::Read(json, "resource_root", record.resource_root),
          EnvelopeJson::Read(json, "resource_branch", record.resource_branch),
          EnvelopeJson::Read(json, "product", record.product), EnvelopeJson::Read(json, "selected", record.selected)}) {
        if (!read)
            throw nlohmann::json::type_error::create(302, read.error().message, &json);
    }
}

void to_json(nlohmann::json& json, const ServerInfo& record) {
    json = nlohmann::json{{"name", record.name},
                          {"udp_addr", record.udp_addr},
                          {"udp_port", record.udp_port},
                          {"server_api", record.server_api},
                          {"zumiro_api", record.zumiro_api},
                          {"resource_root", record.resource_root},
                          {"resource_branch", record.resource_branch},
                          {"product", record.product},
                          {"selected", record.selected}};
}
