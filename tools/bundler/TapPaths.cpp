#include "bundler/TapPaths.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "platform/store/DataFolder.h"

namespace TapPaths {

namespace {

// Widgets a finger works, and the step of a rider file that works each.
const std::vector<std::pair<std::string_view, std::string_view>> FINGER_WIDGETS = {
    {"Button", "tap"},  {"Toggle", "tap"},      {"InputField", "type"}, {"Dropdown", "choose"},
    {"Slider", "drag"}, {"ScrollView", "drag"}, {"ScrollRect", "drag"}, {"MyVerticalScroll", "drag"},
};

bool IsList(std::string_view type) {
    return type == "ScrollView" || type == "ScrollRect" || type == "MyVerticalScroll";
}

// The first text the node or its children show, on one line.
std::string FirstText(const nlohmann::json& node) {
    if (const auto widgets = node.find("widgets"); widgets != node.end() && widgets->is_array())
        for (const nlohmann::json& widget : *widgets)
            if (widget.value("type", "") == "Text" && widget.contains("text") && widget["text"].is_string()) {
                std::string text = widget["text"].get<std::string>();
                std::replace(text.begin(), text.end(), '\n', ' ');
                if (!text.empty())
                    return text;
            }
    if (const auto children = node.find("children"); children != node.end() && children->is_array())
        for (const nlohmann::json& child : *children)
            if (std::string text = FirstText(child); !text.empty())
                return text;
    return {};
}

void Walk(const nlohmann::json& node, const std::string& path, bool isHidden, std::vector<std::string>& lines) {
    if (!node.is_object())
        return;
    const bool hidden = isHidden || !node.value("active", true);
    if (!path.empty()) {
        std::set<std::string> steps;
        std::string kinds;
        bool isList = false;
        if (const auto widgets = node.find("widgets"); widgets != node.end() && widgets->is_array())
            for (const nlohmann::json& widget : *widgets) {
                const std::string type = widget.value("type", "");
                for (const auto& [name, step] : FINGER_WIDGETS)
                    if (type == name) {
                        kinds += (kinds.empty() ? "" : ", ") + type;
                        steps.emplace(step);
                        isList = isList || IsList(type);
                    }
            }
        if (!kinds.empty()) {
            std::string line = fmt::format("- `{}`: {} ({})", path, kinds, fmt::join(steps, ", "));
            if (const std::string text = FirstText(node); !text.empty() && !isList)
                line += fmt::format(" \"{}\"", text);
            if (hidden)
                line += ", hidden at first";
            if (isList)
                line +=
                    fmt::format("; its rows, made when the data arrives, are `{}/Viewport/Content/N` (N from 0)", path);
            lines.push_back(std::move(line));
        }
    }
    if (const auto children = node.find("children"); children != node.end() && children->is_array())
        for (const nlohmann::json& child : *children)
            if (child.is_object())
                Walk(child, path.empty() ? child.value("name", "") : path + "/" + child.value("name", ""), hidden,
                     lines);
}

} // namespace

Result<std::string> Document(const std::filesystem::path& assetsDir) {
    const std::filesystem::path prefabs = assetsDir / "Prefabs";
    std::vector<std::filesystem::path> templates;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prefabs, error))
        if (entry.is_regular_file() && entry.path().extension() == ".prefab")
            templates.push_back(entry.path());
    if (error)
        return Error::NotFound(fmt::format("cannot list {}: {}", prefabs.string(), error.message()));
    std::sort(templates.begin(), templates.end());

    std::string document = "# Tap paths of the screens\n\n"
                           "Written by `tappaths --assets assets --out docs/tap-paths.md` from the screen templates "
                           "in `assets/Prefabs/`;\na test keeps it equal to what the tool writes. A rider file's step "
                           "names the screen (`\"on\"`) and one of\nthese paths (`\"tap\"`, `\"type\"`, `\"choose\"` "
                           "or `\"drag\"`; the format is in `sim/README.md`). A path that is\n\"hidden at first\" "
                           "can be tapped once the screen shows it. The snapshots (`--snapshot`) carry each\nshape's "
                           "path too, as its `<title>`.\n";
    for (const std::filesystem::path& file : templates) {
        Result<std::string> text = Files::ReadText(file);
        if (!text)
            return text.error();
        const nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
        if (!root.is_object())
            return Error::BadData(file.string() + ": not a JSON object");
        std::vector<std::string> lines;
        Walk(root, "", false, lines);
        const std::filesystem::path branch = file.parent_path().filename();
        document += fmt::format("\n## {}/{}\n\n", branch.string(), file.stem().string());
        if (lines.empty())
            document += "Nothing to tap.\n";
        for (const std::string& line : lines)
            document += line + "\n";
    }
    return document;
}

} // namespace TapPaths
