#include "ride/SceneDescription.h"

#include <optional>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/store/Json.h"
#include "platform/ui/ScriptRegistry.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"

namespace {

// The first class name under the node that is not registered, with its node path.
std::optional<std::string> UnknownClass(const ViewNode& node, const std::string& where) {
    const std::string path = where.empty() ? node.name : where + "/" + node.name;
    for (const ViewComponentEntry& widget : node.widgets)
        if (!ScriptRegistry::Contains(widget.type))
            return fmt::format("{}: unknown widget {}", path, widget.type);
    if (node.script && !ScriptRegistry::Contains(node.script->type))
        return fmt::format("{}: unknown script class {}", path, node.script->type);
    for (const ViewNode& child : node.children)
        if (std::optional<std::string> unknown = UnknownClass(child, path))
            return unknown;
    return std::nullopt;
}

} // namespace

Result<std::shared_ptr<const SceneDescription>> SceneDescription::Parse(std::string_view text, std::string label) {
    Result<nlohmann::json> parsed = ParseJson(text);
    if (!parsed)
        return Error::BadData(fmt::format("scene {}: {}", label, parsed.error().message));
    const nlohmann::json& document = *parsed;
    if (!document.is_object())
        return Error::BadData(fmt::format("scene {}: not a JSON object", label));
    for (const auto& [key, value] : document.items())
        if (key != "format" && key != "objects")
            return Error::BadData(fmt::format("scene {}: unknown key \"{}\"", label, key));
    auto format = document.find("format");
    if (format == document.end() || !format->is_number_integer() || format->get<int>() != FORMAT)
        return Error::BadData(
            fmt::format("scene {}: unsupported format {}", label, format == document.end() ? "none" : format->dump()));
    auto roots = document.find("objects");
    if (roots == document.end() || !roots->is_array())
        return Error::BadData(fmt::format("scene {}: objects is not a list", label));

    auto scene = std::make_shared<SceneDescription>();
    scene->fileLabel = label;
    for (std::size_t i = 0; i < roots->size(); ++i) {
        Result<std::shared_ptr<const ViewTemplate>> object =
            ViewTemplate::FromJson((*roots)[i], fmt::format("{}#{}", label, i));
        if (!object)
            return Error::BadData(fmt::format("scene {}: object {}: {}", label, i, object.error().message));
        scene->objects.push_back(std::move(*object));
    }
    return std::shared_ptr<const SceneDescription>(std::move(scene));
}

Result<void> SceneDescription::Check() const {
    for (const std::shared_ptr<const ViewTemplate>& object : objects)
        if (std::optional<std::string> unknown = UnknownClass(object->root(), ""))
            return Error::BadData(fmt::format("scene {}: {}", fileLabel, *unknown));
    return Ok{};
}

Result<void> SceneDescription::Build() const {
    if (Result<void> checked = Check(); !checked)
        return checked;
    for (const std::shared_ptr<const ViewTemplate>& object : objects) {
        Result<GameObject*> made = ViewInstantiator::Instantiate(*object);
        if (!made)
            return Error::BadData(fmt::format("scene {}: {}", fileLabel, made.error().message));
    }
    return Ok{};
}
