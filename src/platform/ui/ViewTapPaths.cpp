/*
 * Lists the nodes of a view template that a finger can work, with their paths, and ranks names by
 * likeness to a wanted one. Of walks the node tree depth first, and Walk adds an entry for a node
 * with at least one widget from the finger table. The entry carries the steps that work it, and
 * either the path of its scroll content or the first text found in it. Nearest stands apart from
 * the walk and compares plain strings by edit distance.
 */
#include "platform/ui/ViewTapPaths.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "platform/ui/ViewTemplate.h"

namespace {

// Widgets a finger works, and the step of a rider file that works each.
const std::vector<std::pair<std::string_view, std::string_view>> FINGER_WIDGETS = {
    {"Button", "tap"},  {"Toggle", "tap"},      {"InputField", "type"}, {"Dropdown", "choose"},
    {"Slider", "drag"}, {"ScrollView", "drag"}, {"ScrollRect", "drag"}, {"MyVerticalScroll", "drag"},
};

// Lists that make their rows by index below their content; a plain scroll area only moves its content.
bool IsList(std::string_view type) { return type == "ScrollView" || type == "MyVerticalScroll"; }

// The path of a scroll widget's content: its "content" field, below the node.
std::string ContentPath(const std::string& path, const ViewComponentEntry& widget, const char* fallback) {
    // A missing, empty or non-text field gives the fallback: "Shop/List" with "Viewport/Content"
    // becomes "Shop/List/Viewport/Content".
    const auto content = widget.fields.find("content");
    const bool isGiven = content != widget.fields.end() && content->is_string() && !content->get<std::string>().empty();
    return path + "/" + (isGiven ? content->get<std::string>() : std::string(fallback));
}

// The node's own Text widgets come before its children, which are searched depth first. Empty
// texts are passed over, and an empty result means that none was found.
std::string FirstText(const ViewNode& node) {
    for (const ViewComponentEntry& widget : node.widgets)
        if (widget.type == "Text") {
            const auto text = widget.fields.find("text");
            if (text == widget.fields.end() || !text->is_string())
                continue;
            std::string shown = text->get<std::string>();
            std::replace(shown.begin(), shown.end(), '\n', ' ');
            if (!shown.empty())
                return shown;
        }
    for (const ViewNode& child : node.children)
        if (std::string text = FirstText(child); !text.empty())
            return text;
    return {};
}

void Walk(const ViewNode& node, const std::string& path, bool isHidden, std::vector<ViewTapPath>& found) {
    // Hidden passes down: an active node below an inactive one is still listed as hidden.
    const bool hidden = isHidden || !node.isActive;
    // The root has an empty path and gets no entry of its own, so the paths start with the names
    // of its children.
    if (!path.empty()) {
        ViewTapPath entry{path, {}, {}, {}, hidden, {}, {}};
        for (const ViewComponentEntry& widget : node.widgets)
            for (const auto& [name, step] : FINGER_WIDGETS)
                if (widget.type == name) {
                    entry.kinds.push_back(widget.type);
                    entry.steps.emplace(step);
                    if (IsList(widget.type))
                        entry.rows = ContentPath(path, widget, "Viewport/Content") + "/N";
                    else if (widget.type == "ScrollRect")
                        entry.content = ContentPath(path, widget, "");
                }
        if (!entry.kinds.empty()) {
            // A scroll widget's texts are those of what it holds.
            if (entry.rows.empty() && entry.content.empty())
                entry.text = FirstText(node);
            found.push_back(std::move(entry));
        }
    }
    for (const ViewNode& child : node.children)
        Walk(child, path.empty() ? child.name : path + "/" + child.name, hidden, found);
}

// Levenshtein distance over bytes: one insertion, deletion or substitution each.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // One row stands in for the full table: before round i, row[j] is the distance from the first
    // i - 1 bytes of a to the first j bytes of b. For "ab" and "b" the row goes from 0 1 to 1 1
    // and then 2 1, so the distance is 1.
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Keeps the old value before it is overwritten, as the next column needs it as its
            // diagonal.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

namespace ViewTapPaths {

std::vector<ViewTapPath> Of(const ViewNode& root) {
    std::vector<ViewTapPath> found;
    Walk(root, "", false, found);
    return found;
}

std::vector<std::string> Nearest(const std::vector<std::string>& candidates, std::string_view wanted,
                                 std::size_t count) {
    std::vector<std::pair<std::size_t, std::string>> ranked;
    for (const std::string& candidate : candidates)
        if (candidate != wanted)
            ranked.emplace_back(EditDistance(candidate, wanted), candidate);
    // The sort is stable, so candidates at the same distance keep the order in which they were
    // given.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> nearest;
    // A candidate given twice is returned once and does not use up the count, so the loop may look
    // at more than count entries.
    for (std::size_t i = 0; i < ranked.size() && nearest.size() < count; ++i)
        if (std::find(nearest.begin(), nearest.end(), ranked[i].second) == nearest.end())
            nearest.push_back(ranked[i].second);
    return nearest;
}

} // namespace ViewTapPaths
