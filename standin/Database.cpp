/*
 * Opens one SQLite connection and runs SQL on it, turning SQLite's result codes into Outcome
 * failures that carry its error text. Parameters go in through Bind and rows come out through
 * Column, both on the path of Query; Execute is Query with the rows dropped, while Script hands
 * its whole text to sqlite3_exec. Transaction puts BEGIN and COMMIT or ROLLBACK around the
 * caller's steps and keeps the recursive mutex for the whole span, so a call from another thread
 * waits instead of landing inside the transaction.
 */
#include "standin/Database.h"

#include <sqlite3.h>

namespace standin {

namespace {

// Owns one prepared statement for the length of a call.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Tries the variant's alternatives in turn and returns SQLite's result code. The index counts from
// 1, as SQLite numbers its placeholders.
int Bind(sqlite3_stmt* statement, int index, const Database::Value& value) {
    if (std::holds_alternative<std::nullptr_t>(value))
        return sqlite3_bind_null(statement, index);
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return sqlite3_bind_int64(statement, index, *integer);
    if (const auto* real = std::get_if<double>(&value))
        return sqlite3_bind_double(statement, index, *real);
    // Only the string alternative is left here, so this std::get cannot throw.
    const std::string& text = std::get<std::string>(value);
    // SQLITE_TRANSIENT has SQLite copy the bytes, so the value need not outlive the call. The
    // explicit size keeps text with embedded zero bytes whole.
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Goes by the type stored in this row, not by the declared column type, so one column can yield
// different alternatives from row to row.
Database::Value Column(sqlite3_stmt* statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(statement, index));
    case SQLITE_FLOAT: return sqlite3_column_double(statement, index);
    case SQLITE_NULL: return nullptr;
    // Text and blobs both come back as a std::string.
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        // The byte count is asked for after the text, because fetching the text may convert the
        // value and change its length.
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, index)));
    }
    }
}

} // namespace

Outcome<std::unique_ptr<Database>> Database::Open(const std::string& path) {
    sqlite3* connection = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &connection, flags, nullptr) != SQLITE_OK) {
        std::string message =
            "cannot open database " + path + ": " + (connection ? sqlite3_errmsg(connection) : "out of memory");
        // SQLite usually hands back a connection even when opening fails, and it must still be
        // closed; closing null does nothing. The message is built first because its text belongs
        // to the connection.
        sqlite3_close(connection);
        return Outcome<std::unique_ptr<Database>>::Failure(message);
    }
    // From here on the Database owns the connection, so the failure return below closes it through
    // the destructor.
    auto database = std::make_unique<Database>(Key{}, connection);
    // SQLite keeps this setting per connection and does not store it in the file, so it has to be
    // set at each opening.
    if (Outcome<Done> keys = database->Script("PRAGMA foreign_keys = ON;"); !keys)
        return Outcome<std::unique_ptr<Database>>::Failure(keys.Error());
    return database;
}

Database::Database(Key, sqlite3* openConnection) : connection(openConnection) {}

Database::~Database() { sqlite3_close(connection); }

// The text describes the latest call on the connection, so callers read it while they still hold
// the lock.
std::string Database::LastError() const { return sqlite3_errmsg(connection); }

Outcome<Done> Database::Script(const std::string& sql) {
    std::lock_guard lock(mutex);
    char* message = nullptr;
    if (sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : LastError();
        // sqlite3_exec allocated the message, so it goes back through sqlite3_free, after the copy
        // into text. Freeing null is harmless.
        sqlite3_free(message);
        return Outcome<Done>::Failure("database: " + text);
    }
    return Done{};
}

// Takes no lock of its own: Query holds it for the whole statement.
Outcome<Done> Database::Execute(const std::string& sql, const std::vector<Value>& parameters) {
    Outcome<std::vector<Row>> rows = Query(sql, parameters);
    if (!rows)
        return Outcome<Done>::Failure(rows.Error());
    return Done{};
}

Outcome<std::vector<Database::Row>> Database::Query(const std::string& sql, const std::vector<Value>& parameters) {
    using Rows = Outcome<std::vector<Row>>;
    std::lock_guard lock(mutex);
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &prepared, nullptr) != SQLITE_OK)
        return Rows::Failure("database: " + LastError());
    // Takes ownership at once, so each return below finalizes the statement, also after a failed
    // bind or step.
    Statement statement(prepared);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // Vector position 0 fills placeholder 1. More parameters than placeholders fail here with
        // a range error; placeholders without a parameter stay NULL.
        if (Bind(statement.get(), static_cast<int>(i + 1), parameters[i]) != SQLITE_OK)
            return Rows::Failure("database: " + LastError());
    }
    std::vector<Row> rows;
    const int columns = sqlite3_column_count(statement.get());
    for (;;) {
        const int step = sqlite3_step(statement.get());
        if (step == SQLITE_DONE)
            return rows;
        // An error part way through drops the rows read so far, so the caller gets a complete
        // result or none.
        if (step != SQLITE_ROW)
            return Rows::Failure("database: " + LastError());
        Row& row = rows.emplace_back();
        for (int column = 0; column < columns; ++column)
            row.push_back(Column(statement.get(), column));
    }
}

// The steps may call Execute, Query or Script on this object, since the mutex is recursive. They
// must not call Transaction again: SQLite refuses a BEGIN inside an open transaction.
Outcome<Done> Database::Transaction(const std::function<Outcome<Done>()>& steps) {
    std::lock_guard lock(mutex);
    if (Outcome<Done> begin = Script("BEGIN;"); !begin)
        return begin;
    Outcome<Done> outcome = steps();
    // The rollback's own result is dropped so that the caller sees why the step failed.
    if (!outcome) {
        (void)Script("ROLLBACK;");
        return outcome;
    }
    return Script("COMMIT;");
}

// Does not convert: an integer 5 gives nullopt, not "5", and so does NULL.
std::optional<std::string> Database::Text(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return std::nullopt;
}

std::optional<std::int64_t> Database::Integer(const Value& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return *integer;
    return std::nullopt;
}

} // namespace standin
