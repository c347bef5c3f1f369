#pragma once

#include <string>

// The address of a view template: its group (branch) and its name, which the open screen's
// object also bears. The two markers of the back chain, Default and Null, carry no address and
// are told apart from each other and from every screen path.
struct UIViewPath {
    enum class Marker { None, Default, Null };

    std::string branch;
    std::string name;
    Marker marker = Marker::None;

    UIViewPath() = default;
    UIViewPath(std::string branchName, std::string templateName)
        : branch(std::move(branchName)), name(std::move(templateName)) {}
    static UIViewPath MakeMarker(Marker kind) {
        UIViewPath path;
        path.marker = kind;
        return path;
    }

    bool IsDefault() const { return marker == Marker::Default; }
    bool IsNull() const { return marker == Marker::Null; }
    bool IsMarker() const { return marker != Marker::None; }
    std::string ToString() const { return IsDefault() ? "<Default>" : IsNull() ? "<Null>" : branch + "/" + name; }

    bool operator==(const UIViewPath&) const = default;
};
