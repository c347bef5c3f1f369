/*
 * Keeps the server records and the versions that point at them in two SQL tables, and joins them
 * to find the server of one version. Optional fields travel as NULL in both directions, so "not
 * set" survives storage and the caller can still fill in its own default. Writes are upserts on
 * the primary key. CreateSchema has to succeed before the other calls, which rely on its tables
 * and checks.
 */
#include "standin/VersionStore.h"

#include "standin/Database.h"

namespace standin {

namespace {

// IF NOT EXISTS makes the script repeatable on a database file that already holds rows. An unset
// port passes the CHECK because NULL does not violate it, while 0 does. A NULL server_name marks a
// retired version.
constexpr const char* SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS servers (
    name            TEXT PRIMARY KEY NOT NULL,
    udp_addr        TEXT,
    udp_port        INTEGER CHECK (udp_port BETWEEN 1 AND 65535),
    server_api      TEXT,
    zumiro_api      TEXT,
    resource_root   TEXT,
    resource_branch TEXT NOT NULL DEFAULT '',
    product         INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS app_versions (
    dev         TEXT NOT NULL,
    version_no  TEXT NOT NULL,
    server_name TEXT REFERENCES servers(name),
    PRIMARY KEY (dev, version_no)
);
)sql";

// Only an unset text becomes NULL. An empty string is stored as an empty text and so counts as set
// when it is read back.
Database::Value Nullable(const std::optional<std::string>& text) {
    if (text)
        return *text;
    return nullptr;
}

} // namespace

VersionStore::VersionStore(Database& store) : database(store) {}

Outcome<Done> VersionStore::CreateSchema() { return database.Script(SCHEMA); }

// Every column but the key is overwritten, so a field left unset in the record clears the value
// stored earlier. Updating in place, rather than deleting and inserting, keeps the row that
// app_versions refers to.
Outcome<Done> VersionStore::PutServer(const ServerRecord& record) {
    Database::Value port = nullptr;
    if (record.udp_port)
        port = static_cast<std::int64_t>(*record.udp_port);
    // The values are bound by position: their order must follow the column list.
    return database.Execute(
        "INSERT INTO servers (name, udp_addr, udp_port, server_api, zumiro_api, resource_root, resource_branch, "
        "product)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"
        " ON CONFLICT (name) DO UPDATE SET udp_addr = excluded.udp_addr, udp_port = excluded.udp_port,"
        " server_api = excluded.server_api, zumiro_api = excluded.zumiro_api, resource_root = excluded.resource_root,"
        " resource_branch = excluded.resource_branch, product = excluded.product",
        {record.name, Nullable(record.udp_addr), port, Nullable(record.server_api), Nullable(record.zumiro_api),
         Nullable(record.resource_root), record.resource_branch, static_cast<std::int64_t>(record.product)});
}

Outcome<Done> VersionStore::PutVersion(const VersionRecord& version) {
    return database.Execute("INSERT INTO app_versions (dev, version_no, server_name) VALUES (?, ?, ?)"
                            " ON CONFLICT (dev, version_no) DO UPDATE SET server_name = excluded.server_name",
                            {version.dev, version.versionNo, Nullable(version.server)});
}

Outcome<std::optional<ServerRecord>> VersionStore::ServerFor(const std::string& dev, const std::string& versionNo) {
    using Found = Outcome<std::optional<ServerRecord>>;
    // The inner join drops a version whose server_name is NULL or names no server, so retired and
    // unknown versions both give no row. The primary key (dev, version_no) allows at most one.
    Outcome<std::vector<Database::Row>> rows = database.Query(
        "SELECT s.name, s.udp_addr, s.udp_port, s.server_api, s.zumiro_api, s.resource_root, s.resource_branch,"
        " s.product FROM app_versions v JOIN servers s ON s.name = v.server_name"
        " WHERE v.dev = ? AND v.version_no = ?",
        {dev, versionNo});
    if (!rows)
        return Found::Failure(rows.Error());
    if (rows->empty())
        return std::optional<ServerRecord>();
    // The indexes below follow the order of the SELECT list; change both together.
    const Database::Row& row = rows->front();
    ServerRecord record;
    record.name = Database::Text(row[0]).value_or("");
    record.udp_addr = Database::Text(row[1]);
    if (std::optional<std::int64_t> port = Database::Integer(row[2]))
        record.udp_port = static_cast<std::uint16_t>(*port); // the schema keeps it in 1..65535
    record.server_api = Database::Text(row[3]);
    record.zumiro_api = Database::Text(row[4]);
    record.resource_root = Database::Text(row[5]);
    record.resource_branch = Database::Text(row[6]).value_or("");
    record.product = Database::Integer(row[7]).value_or(0) != 0;
    return std::optional<ServerRecord>(std::move(record));
}

} // namespace standin
