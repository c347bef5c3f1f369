#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

// The layout values of a UI node.
struct ViewRect {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition{0, 0};
};

// One component a node carries: a widget or the node's script, by registered class name,
// with the values and child paths its fields are bound to.
struct ViewComponentEntry {
    std::string type;
    nlohmann::json fields = nlohmann::json::object();
};

// One object of a view template.
struct ViewNode {
    std::string name;
    bool isActive = true;
    std::string tag;
    std::optional<ViewRect> rect; // None: an object without a UI rectangle.
    Vector3 position{0, 0, 0};    // Objects without a rectangle.
    Vector3 rotation{0, 0, 0};    // Euler degrees.
    Vector3 scale{1, 1, 1};
    std::vector<ViewComponentEntry> widgets;
    std::optional<ViewComponentEntry> script; // Added after the widgets.
    std::vector<ViewNode> children;
};

// A view template: a JSON node tree from which screens, list items and ride parts are made.
// Parsing checks the shape of the tree; whether the classes exist and the paths resolve is
// checked when it is instantiated. The format is described in docs/view-templates.md.
class ViewTemplate {
public:
    // label names the template in every error ("LobbyUI/ConfirmUI").
    static Result<std::shared_ptr<const ViewTemplate>> Parse(std::string_view json, std::string label);
    static Result<std::shared_ptr<const ViewTemplate>> FromJson(const nlohmann::json& document, std::string label);

    const ViewNode& root() const { return rootNode; }
    const std::string& label() const { return templateLabel; }
    std::size_t NodeCount() const;

private:
    ViewNode rootNode;
    std::string templateLabel;
};
