#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Writes compact JSON text into one buffer, a value at a time, exactly as JsonWriter writes the
// whole value (invalid UTF-8 replaced), so that a long array is never held as a tree. The caller keeps
// the calls balanced; the writer only places the commas and colons. Owned by its caller.
class JsonStreamWriter {
public:
    explicit JsonStreamWriter(std::string& out);

    void BeginObject() { open('{'); }
    void EndObject() { close('}'); }
    void BeginArray() { open('['); }
    void EndArray() { close(']'); }
    void Key(std::string_view key);
    // A whole value, as JsonWriter writes it.
    void Value(const nlohmann::ordered_json& value);

    // The object's members in order as JsonWriter writes them, with the member `key` written from
    // items one at a time (its value in `object` is ignored: an empty placeholder).
    template<typename Items>
    static std::string ObjectWithArray(const nlohmann::ordered_json& object, std::string_view key, const Items& items,
                                       std::size_t bytesPerItem) {
        // Room for the array and the few short members after it is made once the array comes, so
        // the members before it are written once, not first measured.
        constexpr std::size_t MEMBERS_AFTER_BYTES = 1024;
        std::string out;
        JsonStreamWriter writer(out);
        writer.BeginObject();
        for (const auto& [name, value] : object.items()) {
            writer.Key(name);
            if (name != key) {
                writer.Value(value);
                continue;
            }
            out.reserve(out.size() + items.size() * bytesPerItem + MEMBERS_AFTER_BYTES);
            writer.BeginArray();
            for (const auto& item : items)
                writer.Value(nlohmann::ordered_json(item));
            writer.EndArray();
        }
        writer.EndObject();
        return out;
    }

private:
    // Before a value or a key: a comma when the open container already has one.
    void separate();
    void open(char bracket);
    void close(char bracket);

    std::string& text;
    std::vector<bool> isFirst; // one per open container
    bool isAfterKey = false;
};
