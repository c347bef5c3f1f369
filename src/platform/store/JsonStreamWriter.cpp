/*
 * Keeps one flag per open container, so the comma before a key or value is decided without looking
 * back at the text.
 */
#include "platform/store/JsonStreamWriter.h"

#include <cassert>

#include "platform/store/JsonWriter.h"

JsonStreamWriter::JsonStreamWriter(std::string& out) : text(out) {}

void JsonStreamWriter::separate() {
    // The value after a key takes no comma; the mark is spent here, so it covers just that one
    // value or container.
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
    JsonWriter::Append(nlohmann::ordered_json(key), text);
    text += ':';
    isAfterKey = true;
}

void JsonStreamWriter::Value(const nlohmann::ordered_json& value) {
    separate();
    JsonWriter::Append(value, text);
}
