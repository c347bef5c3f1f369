/*
 * Turns JSON text into compact text as the parser reads it, without building a tree. The nesting
 * check runs first, then each parse event goes straight to a stream writer that fills the output
 * string. A handler that returns false stops the parse, and the caller then gets no text at all,
 * so partly written output is never returned.
 */
#include "platform/store/JsonObjectRewriter.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/JsonStreamWriter.h"
#include "platform/store/JsonText.h"

namespace {

using Json = nlohmann::ordered_json;

// Hands each parse event to the writer; refuses what would not come out as it came in.
class Rewriter final : public nlohmann::json_sax<Json> {
public:
    Rewriter(std::string& out, std::string_view refused) : writer(out), refusedMember(refused) {}

    bool null() override { return scalar(nullptr); }
    bool boolean(bool value) override { return scalar(value); }
    bool number_integer(number_integer_t value) override { return scalar(value); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(value); }
    bool number_float(number_float_t value, const string_t&) override { return scalar(value); }
    bool string(string_t& value) override { return scalar(value); }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override {
        if (isTopLevel())
            isObject = true;
        writer.BeginObject();
        keys.emplace_back();
        ++depth;
        return true;
    }
    // The refused name counts only at depth 1: with "a" refused, {"a":1} fails but {"x":{"a":1}}
    // passes. A repeated key fails at any depth.
    bool key(string_t& name) override {
        std::vector<std::string>& seen = keys.back();
        if (std::find(seen.begin(), seen.end(), name) != seen.end() || (depth == 1 && name == refusedMember))
            return false;
        seen.push_back(name);
        writer.Key(name);
        return true;
    }
    // Dropping the finished object's keys lets its siblings use the same names, as in
    // {"l":[{"a":1},{"a":2}]}.
    bool end_object() override {
        keys.pop_back();
        --depth;
        writer.EndObject();
        return true;
    }
    // Arrays raise depth but add no key list, so keys.back() is still the enclosing object's once
    // an array closes.
    bool start_array(std::size_t) override {
        if (isTopLevel())
            return false;
        writer.BeginArray();
        ++depth;
        return true;
    }
    bool end_array() override {
        --depth;
        writer.EndArray();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    bool IsObject() const { return isObject; }

private:
    bool isTopLevel() const { return depth == 0; }
    // A bare value at the top, such as 42, is refused because only an object may be the whole
    // text.
    template<typename T> bool scalar(const T& value) {
        if (isTopLevel())
            return false;
        writer.Value(Json(value));
        return true;
    }

    JsonStreamWriter writer;
    // A view, so the caller's name has to outlive the parse.
    std::string_view refusedMember;
    std::vector<std::vector<std::string>> keys; // per open object, its keys so far
    int depth = 0;
    bool isObject = false;
};

} // namespace

std::optional<std::string> JsonObjectRewriter::Compact(std::string_view text, std::string_view refusedMember,
                                                       std::size_t spareBytes) {
    if (!JsonText::CheckDepth(text, "the body"))
        return std::nullopt;
    std::string out;
    // Room for the caller's additions is reserved up front, so appending them need not move a long
    // text.
    out.reserve(text.size() + spareBytes);
    Rewriter rewriter(out, refusedMember);
    try {
        if (!Json::sax_parse(text.begin(), text.end(), &rewriter) || !rewriter.IsObject())
            return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    return out;
}
