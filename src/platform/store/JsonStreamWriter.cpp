#include "platform/store/JsonStreamWriter.h"

#include <cassert>

namespace {

constexpr auto REPLACE = nlohmann::ordered_json::error_handler_t::replace;

} // namespace

JsonStreamWriter::JsonStreamWriter(std::string& out)
    : text(out), serializer(nlohmann::detail::output_adapter<char, std::string>(out), ' ', REPLACE) {}

void JsonStreamWriter::separate() {
    if (isAfterKey) {
        isAfterKey = false;
        return;
    }
    if (isFirst.empty())
        return;
    if (!isFirst.back())
        text += ',';
    isFirst.back() = false;
}

void JsonStreamWriter::open(char bracket) {
    separate();
    text += bracket;
    isFirst.push_back(true);
}

void JsonStreamWriter::close(char bracket) {
    assert(!isFirst.empty() && !isAfterKey);
    isFirst.pop_back();
    text += bracket;
}

void JsonStreamWriter::Key(std::string_view key) {
    separate();
    serializer.dump(nlohmann::ordered_json(key), false, false, 0);
    text += ':';
    isAfterKey = true;
}

void JsonStreamWriter::Value(const nlohmann::ordered_json& value) {
    separate();
    serializer.dump(value, false, false, 0);
}
