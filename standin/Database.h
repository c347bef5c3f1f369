#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "standin/Outcome.h"

struct sqlite3;

namespace standin {

// The stand-in servers' SQLite state: a file, or ":memory:". Every value reaches SQL as a bound
// parameter, never as text spliced into a statement. Used from the handler threads and the
// test thread alike, so each call holds the connection's lock.
class Database {
public:
    using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
    using Row = std::vector<Value>;

    static Outcome<std::unique_ptr<Database>> Open(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Statements without parameters, one after the other (the schema).
    Outcome<Done> Script(const std::string& sql);
    Outcome<Done> Execute(const std::string& sql, const std::vector<Value>& parameters = {});
    Outcome<std::vector<Row>> Query(const std::string& sql, const std::vector<Value>& parameters = {});
    // Runs the steps in one transaction, rolled back when they fail.
    Outcome<Done> Transaction(const std::function<Outcome<Done>()>& steps);

    static std::optional<std::string> Text(const Value& value);
    static std::optional<std::int64_t> Integer(const Value& value);

private:
    struct Key {}; // only Open constructs

public:
    Database(Key, sqlite3* openConnection);

private:
    std::string LastError() const;

    sqlite3* connection;
    std::recursive_mutex mutex; // the steps of a transaction call back in on the same thread
};

} // namespace standin
