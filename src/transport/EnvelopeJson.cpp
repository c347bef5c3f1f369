#include "transport/EnvelopeJson.h"

#include "platform/log/Log.h"

namespace EnvelopeJson {

namespace {

// Keeps the first MAX_LIST_RECORDS elements of the list a reply carries: its "data" array, or each
// array directly inside its "data" object. An element past them is refused at its start, so
// nothing of it is built.
class PageOfData {
public:
    bool Keep(int depth, nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        const bool isStart = event == Event::object_start || event == Event::array_start || event == Event::value;
        if (depth == 1) {
            if (event == Event::key) {
                isDataKey = parsed == "data";
            } else if (event == Event::array_start || event == Event::object_start) {
                listDepth = !isDataKey ? 0 : event == Event::array_start ? 2 : -1;
                kept = 0;
            } else if (event == Event::array_end || event == Event::object_end) {
                listDepth = 0;
            }
        } else if (depth == 2 && listDepth != 2 && listDepth != 0) {
            // A member of the data object: an array of it is a list of its own.
            if (event == Event::array_start) {
                listDepth = 3;
                kept = 0;
            } else if (event == Event::array_end) {
                listDepth = -1;
            }
        }
        if (depth != listDepth || !isStart)
            return true;
        if (kept == MAX_LIST_RECORDS) {
            ++skipped;
            return false;
        }
        ++kept;
        return true;
    }
    std::size_t Skipped() const { return skipped; }

private:
    bool isDataKey = false;
    int listDepth = 0; // where the elements of the list being read are: 0 none, -1 in the data object
    std::size_t kept = 0;
    std::size_t skipped = 0;
};

} // namespace

Result<nlohmann::json> ParseObject(std::string_view text, ListBound bound) {
    PageOfData page;
    Result<nlohmann::json> parsed =
        bound == ListBound::Page
            ? JsonText::ParseAs<nlohmann::json>(text, "the reply",
                                                [&page](int depth, nlohmann::json::parse_event_t event,
                                                        nlohmann::json& value) { return page.Keep(depth, event, value); })
            : JsonText::Parse(text, "the reply");
    if (!parsed)
        return Error::BadReply(parsed.error().message);
    if (!parsed->is_object())
        return Error::BadReply("the reply is not a JSON object");
    if (page.Skipped() > 0)
        Log::Warn("EnvelopeJson: a list reply keeps {} records a list and leaves {} more", MAX_LIST_RECORDS,
                  page.Skipped());
    return parsed;
}

} // namespace EnvelopeJson
