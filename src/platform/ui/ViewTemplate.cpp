/*
 * Turns a JSON node tree into a ViewTemplate, or into one error that says which template and which
 * place in it is wrong. Parse() reads the text and hands the document to FromJson(), which walks
 * the tree depth first through a Parser and fills the nodes in place. The first failure ends the
 * walk and the half-filled template is dropped with it, so a caller gets a whole tree or none.
 * Unknown keys are errors, except among a widget's values and a script's fields, which are kept
 * unchecked for the binding.
 */
#include "platform/ui/ViewTemplate.h"

#include <fmt/format.h>

#include "platform/store/JsonText.h"

namespace {

// Bounds the recursion of ReadNode(), and so that of CountNodes(). The root is at depth 0 and the
// test is "greater than", so 65 levels are accepted and a node at depth 65 fails.
constexpr std::size_t MAX_DEPTH = 64;

using Json = nlohmann::json;

// Keeps the label by reference, so that string must outlive the parser. Its readers return nullopt
// for success and otherwise an error that callers pass straight up.
struct Parser {
    const std::string& label;

    // Gives texts such as: view template LobbyUI/ConfirmUI: Root/Title: a widget without a "type".
    Error Fail(const std::string& where, const std::string& why) const {
        return Error::BadData(fmt::format("view template {}: {}: {}", label, where, why));
    }

    // Writes size floats to out, which must have room for them. Whole and decimal numbers both
    // count. A bad item leaves the earlier ones already written, so out may be used only on
    // success.
    std::optional<Error> ReadVector(const Json& value, std::size_t size, const std::string& where, float* out) const {
        if (!value.is_array() || value.size() != size)
            return Fail(where, fmt::format("expected an array of {} numbers", size));
        for (std::size_t i = 0; i < size; ++i) {
            if (!value[i].is_number())
                return Fail(where, fmt::format("expected an array of {} numbers", size));
            out[i] = value[i].get<float>();
        }
        return std::nullopt;
    }

    // Changes only the values the JSON names. The others keep ViewRect's defaults, so an empty
    // object still gives a centred rectangle of 100 by 100.
    std::optional<Error> ReadRect(const Json& value, const std::string& where, ViewRect& rect) const {
        if (!value.is_object())
            return Fail(where, "\"rect\" must be an object");
        for (const auto& [key, item] : value.items()) {
            // Choosing the member first lets one read serve every pair. A misspelt key leaves null
            // and fails instead of being ignored.
            Vector2* target = key == "anchorMin"          ? &rect.anchorMin
                              : key == "anchorMax"        ? &rect.anchorMax
                              : key == "pivot"            ? &rect.pivot
                              : key == "sizeDelta"        ? &rect.sizeDelta
                              : key == "anchoredPosition" ? &rect.anchoredPosition
                                                          : nullptr;
            if (!target)
                return Fail(where, fmt::format("unknown rect value \"{}\"", key));
            float pair[2];
            if (auto failure = ReadVector(item, 2, where + " rect." + key, pair))
                return failure;
            *target = {pair[0], pair[1]};
        }
        return std::nullopt;
    }

    // Reads two shapes into the same entry. A script keeps its values apart under "fields", while
    // a widget is flat: {"type": "Text", "fontSize": 20} becomes type Text with fields
    // {"fontSize": 20}.
    std::optional<Error> ReadComponent(const Json& value, const std::string& where, bool isScript,
                                       ViewComponentEntry& declared) const {
        if (!value.is_object())
            return Fail(where, isScript ? "\"script\" must be an object" : "a widget must be an object");
        if (isScript) {
            for (const auto& [key, item] : value.items()) {
                // A known key with a value of the wrong JSON type falls through to the last
                // branch, which is why that error says "unknown or malformed".
                if (key == "class" && item.is_string())
                    declared.type = item.get<std::string>();
                else if (key == "fields" && item.is_object())
                    declared.fields = item;
                else
                    return Fail(where, fmt::format("unknown or malformed script value \"{}\"", key));
            }
            // The type starts empty, so this catches a missing class as well as an empty one.
            if (declared.type.empty())
                return Fail(where, "the script names no class");
            return std::nullopt;
        }
        auto type = value.find("type");
        if (type == value.end() || !type->is_string() || type->get<std::string>().empty())
            return Fail(where, "a widget without a \"type\"");
        declared.type = type->get<std::string>();
        declared.fields = value;
        // Taken out of the copy so that the fields hold only what the widget itself is to read.
        declared.fields.erase("type");
        return std::nullopt;
    }

    // Reads one node and, by recursion, everything below it. An empty parentPath marks the root.
    std::optional<Error> ReadNode(const Json& value, const std::string& parentPath, std::size_t depth,
                                  ViewNode& node) const {
        if (depth > MAX_DEPTH)
            return Fail(parentPath, "nodes nested too deeply");
        if (!value.is_object())
            return Fail(parentPath.empty() ? "root" : parentPath, "a node must be an object");
        // Read ahead of the loop because the path, used in errors and by the children, needs the
        // name whatever order the keys come in.
        auto name = value.find("name");
        if (name == value.end() || !name->is_string() || name->get<std::string>().empty())
            return Fail(parentPath.empty() ? "root" : parentPath, "a node without a \"name\"");
        node.name = name->get<std::string>();
        // Slashes separate the names in a path: a node called "a/b" could not be told from a child
        // b of a node a.
        if (node.name.find('/') != std::string::npos)
            return Fail(parentPath, fmt::format("node name \"{}\" contains \"/\"", node.name));
        const std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
        for (const auto& [key, item] : value.items()) {
            if (key == "name")
                continue;
            if (key == "active" && item.is_boolean()) {
                node.isActive = item.get<bool>();
            } else if (key == "tag" && item.is_string()) {
                node.tag = item.get<std::string>();
            } else if (key == "rect") {
                // Stored only when the key is present, so a node without it has no rectangle at
                // all rather than a default one.
                ViewRect rect;
                if (auto failure = ReadRect(item, path, rect))
                    return failure;
                node.rect = rect;
            } else if (key == "position" || key == "rotation" || key == "scale") {
                float triple[3];
                if (auto failure = ReadVector(item, 3, path + " " + key, triple))
                    return failure;
                Vector3& target = key == "position" ? node.position : key == "rotation" ? node.rotation : node.scale;
                target = {triple[0], triple[1], triple[2]};
            } else if (key == "widgets" && item.is_array()) {
                for (const Json& widget : item) {
                    ViewComponentEntry declared;
                    if (auto failure = ReadComponent(widget, path, false, declared))
                        return failure;
                    node.widgets.push_back(std::move(declared));
                }
            } else if (key == "script") {
                ViewComponentEntry declared;
                if (auto failure = ReadComponent(item, path, true, declared))
                    return failure;
                node.script = std::move(declared);
            } else if (key == "children" && item.is_array()) {
                // Children keep their array order, and each is added only once its own subtree has
                // been read.
                for (const Json& child : item) {
                    ViewNode childNode;
                    if (auto failure = ReadNode(child, path, depth + 1, childNode))
                        return failure;
                    node.children.push_back(std::move(childNode));
                }
            } else {
                return Fail(path, fmt::format("unknown or malformed node value \"{}\"", key));
            }
        }
        return std::nullopt;
    }
};

// Counts the node itself too: a leaf gives 1, a root with two leaves 3.
std::size_t CountNodes(const ViewNode& node) {
    std::size_t count = 1;
    for (const ViewNode& child : node.children)
        count += CountNodes(child);
    return count;
}

} // namespace

Result<std::shared_ptr<const ViewTemplate>> ViewTemplate::Parse(std::string_view json, std::string label) {
    Result<Json> document = JsonText::Parse(json, "the template");
    // The label is still needed for this error, so it is moved only in the call below.
    if (!document)
        return Error::BadData(fmt::format("view template {}: not valid JSON ({})", label, document.error().message));
    return FromJson(*document, std::move(label));
}

Result<std::shared_ptr<const ViewTemplate>> ViewTemplate::FromJson(const nlohmann::json& document, std::string label) {
    auto parsed = std::shared_ptr<ViewTemplate>(new ViewTemplate());
    parsed->templateLabel = std::move(label);
    // Refers to the label inside the template, not to the parameter, which has been moved from.
    Parser parser{parsed->templateLabel};
    if (auto failure = parser.ReadNode(document, "", 0, parsed->rootNode))
        return *failure;
    return std::shared_ptr<const ViewTemplate>(std::move(parsed));
}

std::size_t ViewTemplate::NodeCount() const { return CountNodes(rootNode); }
