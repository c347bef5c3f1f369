#include "transport/EnvelopeJson.h"

#include <utility>
#include <vector>

#include "platform/log/Log.h"

namespace EnvelopeJson {

namespace {

using Json = nlohmann::json;

// Builds the reply's JSON from the parser's events, keeping the first MAX_LIST_RECORDS elements of
// the list a reply carries: its "data" array, or each array directly inside its "data" object.
// An element past them is passed over as it is read, so nothing of it is ever built.
class PageBuilder final : public nlohmann::json_sax<Json> {
public:
    explicit PageBuilder(Json& built) : root(built) {}

    bool null() override { return Add(nullptr); }
    bool boolean(bool value) override { return Add(value); }
    bool number_integer(number_integer_t value) override { return Add(value); }
    bool number_unsigned(number_unsigned_t value) override { return Add(value); }
    bool number_float(number_float_t value, const string_t&) override { return Add(value); }
    bool string(string_t& value) override { return Add(std::move(value)); }
    bool binary(binary_t& value) override { return Add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool key(string_t& name) override {
        if (skipDepth == 0)
            pendingKey = std::move(name);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        reason = JsonText::Reason(error);
        return false;
    }

    const std::string& Reason() const { return reason; }
    std::size_t Skipped() const { return skipped; }

private:
    struct Frame {
        Json* value;
        bool isList;
        bool isDataObject;
        std::size_t kept;
    };

    // False when the value is an element past the page, which is counted and passed over.
    bool Counts() {
        if (open.empty() || !open.back().isList)
            return true;
        if (open.back().kept == MAX_LIST_RECORDS) {
            ++skipped;
            return false;
        }
        ++open.back().kept;
        return true;
    }
    Json* Place(Json value) {
        if (open.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *open.back().value;
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        return &(parent[pendingKey] = std::move(value));
    }
    bool Add(Json value) {
        if (skipDepth == 0 && Counts())
            Place(std::move(value));
        return true;
    }
    bool Open(Json container) {
        if (skipDepth > 0 || !Counts()) {
            ++skipDepth;
            return true;
        }
        const bool isData = open.size() == 1 && open.back().value->is_object() && pendingKey == "data";
        const bool isInDataObject = !open.empty() && open.back().isDataObject;
        const bool isArray = container.is_array();
        Json* placed = Place(std::move(container));
        open.push_back({placed, isArray && (isData || isInDataObject), !isArray && isData, 0});
        return true;
    }
    bool Close() {
        if (skipDepth > 0)
            --skipDepth;
        else if (!open.empty())
            open.pop_back();
        return true;
    }

    Json& root;
    // Parents stay put while a child is open, so these pointers hold until their container closes.
    std::vector<Frame> open; // the containers being built, innermost last
    string_t pendingKey;
    int skipDepth = 0; // containers open inside an element passed over
    std::size_t skipped = 0;
    std::string reason;
};

Result<Json> ParsePage(std::string_view text, std::size_t& skipped) {
    if (Result<void> depth = JsonText::CheckDepth(text, "the reply"); !depth)
        return depth.error();
    Json built;
    PageBuilder builder(built);
    try {
        if (!Json::sax_parse(text, &builder))
            return Error::BadData("the reply is not JSON: " + builder.Reason());
    } catch (const nlohmann::json::exception& e) {
        return Error::BadData("the reply is not JSON: " + JsonText::Reason(e));
    }
    skipped = builder.Skipped();
    return built;
}

} // namespace

Result<nlohmann::json> ParseObject(std::string_view text, ListBound bound) {
    std::size_t skipped = 0;
    Result<nlohmann::json> parsed =
        bound == ListBound::Page ? ParsePage(text, skipped) : JsonText::Parse(text, "the reply");
    if (!parsed)
        return Error::BadReply(parsed.error().message);
    if (!parsed->is_object())
        return Error::BadReply("the reply is not a JSON object");
    if (skipped > 0)
        Log::Warn("EnvelopeJson: a list reply keeps {} records a list and leaves {} more", MAX_LIST_RECORDS, skipped);
    return parsed;
}

} // namespace EnvelopeJson
