#pragma once

#include <optional>
#include <string>

#include "standin/Outcome.h"
#include "standin/VersionRecords.h"

namespace standin {

class Database;

// The version server's state: the server records and which application version each serves.
// Owned by StandinServer over its database; safe from any thread, as the database is.
class VersionStore {
public:
    explicit VersionStore(Database& store);

    Outcome<Done> CreateSchema();
    // Both replace an earlier row with the same key (name; dev and versionNo).
    Outcome<Done> PutServer(const ServerRecord& record);
    Outcome<Done> PutVersion(const VersionRecord& version);

    // The record that serves this version; none when the version is retired or unknown.
    Outcome<std::optional<ServerRecord>> ServerFor(const std::string& dev, const std::string& versionNo);

private:
    Database& database;
};

} // namespace standin
