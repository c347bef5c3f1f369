/*
 * Reads typed fields out of one JSON object and collects what is wrong with them as messages, so
 * that one run can report several mistakes. The Value overloads fetch their entry through Take,
 * which also remembers the key; they check its JSON type, then either write the target or call
 * Fail. Finish compares the remembered keys with those of the object, so it has to run after the
 * component has bound all its fields.
 */
#include "platform/ui/ViewBinder.h"

#include <cstdlib>

#include <cxxabi.h>

#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/ViewTemplate.h"

// The JSON and the error list are held by reference and the node by pointer, so all three must
// outlive the binder. The text in where is put before its messages.
ViewBinder::ViewBinder(const nlohmann::json& fieldValues, GameObject& node, std::string where,
                       std::vector<std::string>& errorList)
    : fields(fieldValues), owner(&node), place(std::move(where)), errors(errorList) {}

std::string ViewBinder::TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, hence std::free as the deleter. The returned
    // string is built before the buffer is released.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? demangled.get() : type.name();
}

// Asking does not mark the key as taken: a key that is looked at here but never read is still
// reported by Finish.
bool ViewBinder::Has(std::string_view key) const { return fields.is_object() && fields.contains(key); }

const nlohmann::json* ViewBinder::Take(std::string_view key) {
    if (!fields.is_object())
        return nullptr;
    auto found = fields.find(key);
    if (found == fields.end())
        return nullptr;
    // The key counts as taken before its value is checked, so a value of the wrong type gives one
    // error from the caller and not a second one as an unknown field.
    taken.emplace(key);
    return &*found;
}

void ViewBinder::Fail(std::string_view key, const std::string& why) {
    errors.push_back(place + " field \"" + std::string(key) + "\": " + why);
}

// Walks from the owner one path part at a time. For "Body/../Icon" it goes to the child Body, back
// to the owner, then to the owner's child Icon. Null means that the error has already been
// recorded.
GameObject* ViewBinder::Resolve(std::string_view key, const nlohmann::json& value) {
    if (!value.is_string()) {
        Fail(key, "expected a child path");
        return nullptr;
    }
    std::string path = value.get<std::string>();
    GameObject* node = owner;
    // This view points into path, which therefore has to live as long as the loop.
    std::string_view rest = path;
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        // Without a further slash the part was all that remained, and an empty rest ends the loop.
        // Doubled or trailing slashes give empty parts, which are skipped.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        GameObject* next = nullptr;
        if (part == "..") {
            next = node->parent();
        } else {
            for (GameObject* child : node->Children())
                if (child->name() == part) {
                    // Among children of the same name, the first one wins.
                    next = child;
                    break;
                }
        }
        if (!next) {
            Fail(key, "no object at path \"" + path + "\"");
            return nullptr;
        }
        node = next;
    }
    return node;
}

template<typename T>
bool ViewBinder::Read(std::string_view key, T& target, bool (nlohmann::json::*check)() const noexcept,
                      const char* expected) {
    const nlohmann::json* value = Take(key);
    if (!value)
        return false;
    // The check has to come before get, which throws on a text where a number is wanted and would
    // take true as the number 1.
    if (!(value->*check)()) {
        Fail(key, std::string("expected ") + expected);
        return false;
    }
    target = value->get<T>();
    return true;
}

void ViewBinder::Value(std::string_view key, std::string& target) {
    Read(key, target, &nlohmann::json::is_string, "a text");
}

void ViewBinder::Value(std::string_view key, float& target) {
    Read(key, target, &nlohmann::json::is_number, "a number");
}

void ViewBinder::Value(std::string_view key, int& target) {
    // nlohmann::json keeps 3.0 as a floating-point number, so it is rejected here while 3 passes.
    Read(key, target, &nlohmann::json::is_number_integer, "a whole number");
}

void ViewBinder::Value(std::string_view key, bool& target) {
    Read(key, target, &nlohmann::json::is_boolean, "true or false");
}

void ViewBinder::Value(std::string_view key, Vector2& target) {
    const nlohmann::json* value = Take(key);
    if (!value)
        return;
    if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() || !(*value)[1].is_number()) {
        Fail(key, "expected two numbers");
        return;
    }
    target = {(*value)[0].get<float>(), (*value)[1].get<float>()};
}

void ViewBinder::Value(std::string_view key, Vector3& target) {
    const nlohmann::json* value = Take(key);
    if (!value)
        return;
    if (!value->is_array() || value->size() != 3 || !(*value)[0].is_number() || !(*value)[1].is_number() ||
        !(*value)[2].is_number()) {
        Fail(key, "expected three numbers");
        return;
    }
    target = {(*value)[0].get<float>(), (*value)[1].get<float>(), (*value)[2].get<float>()};
}

void ViewBinder::Value(std::string_view key, Color& target) {
    const nlohmann::json* value = Take(key);
    if (!value)
        return;
    if (value->is_string()) {
        if (std::optional<Color> parsed = Color::Parse(value->get<std::string>())) {
            target = *parsed;
            return;
        }
    } else if (value->is_array() && (value->size() == 3 || value->size() == 4)) {
        // Alpha starts at 1, so [0.2, 0.4, 0.6] gives an opaque colour.
        float channels[4] = {1, 1, 1, 1};
        bool isValid = true;
        for (std::size_t i = 0; i < value->size(); ++i) {
            // Once one item is not a number, isValid stays false and no later item is converted.
            // The target is written after the loop, so a bad list leaves it as it was.
            isValid = isValid && (*value)[i].is_number();
            if (isValid)
                channels[i] = (*value)[i].get<float>();
        }
        if (isValid) {
            target = {channels[0], channels[1], channels[2], channels[3]};
            return;
        }
    }
    // Reached by a text that does not parse as well as by a value of the wrong shape.
    Fail(key, "expected a colour (\"#RRGGBB[AA]\", a name or 3 to 4 numbers)");
}

void ViewBinder::Value(std::string_view key, std::shared_ptr<const Sprite>& target) {
    const nlohmann::json* value = Take(key);
    if (!value)
        return;
    // An explicit null clears the sprite, whereas a missing key keeps the one already set.
    if (value->is_null()) {
        target.reset();
        return;
    }
    if (!value->is_string()) {
        Fail(key, "expected a sprite name");
        return;
    }
    target = SpriteLibrary::Find(value->get<std::string>());
}

void ViewBinder::Value(std::string_view key, std::vector<std::string>& target) {
    const nlohmann::json* value = Take(key);
    if (!value)
        return;
    if (!value->is_array()) {
        Fail(key, "expected a list of texts");
        return;
    }
    target.clear();
    for (const nlohmann::json& item : *value) {
        if (!item.is_string()) {
            Fail(key, "expected a list of texts");
            return;
        }
        target.push_back(item.get<std::string>());
    }
}

void ViewBinder::Value(std::string_view key, std::shared_ptr<const ViewTemplate>& target) {
    const nlohmann::json* value = Take(key);
    if (!value)
        return;
    if (value->is_null()) {
        target.reset();
        return;
    }
    // The nested template's label extends the place: "Panel (List)" with the key "row" gives
    // "Panel (List).row". The target changes only if the parse succeeds.
    Result<std::shared_ptr<const ViewTemplate>> parsed = ViewTemplate::FromJson(*value, place + "." + std::string(key));
    if (!parsed) {
        Fail(key, parsed.error().message);
        return;
    }
    target = *parsed;
}

// After this call Finish finds no unknown keys, so the component has to report those itself
// through Reject.
const nlohmann::json& ViewBinder::Record() {
    if (fields.is_object())
        for (const auto& [key, value] : fields.items())
            taken.insert(key);
    return fields;
}

void ViewBinder::Reject(const std::string& why) { errors.push_back(place + ": " + why); }

void ViewBinder::Finish() {
    if (!fields.is_object())
        return;
    for (const auto& [key, value] : fields.items())
        if (!taken.contains(key))
            errors.push_back(place + ": unknown field \"" + key + "\"");
}
