/*
 * Checks that view-templates.md names each widget type and each widget value the shipped prefabs
 * use. SetUp reads both sides into the fixture: the document's table becomes a map from type to
 * value names, and the prefab files become a flat list of uses. The two tests then look each use
 * up, one by type and one by value. The document is read by its layout, so a reworded key sentence
 * or a changed table form shows up as a failure here.
 */
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/store/DataFolder.h"

namespace {

const std::filesystem::path VIEW_TEMPLATES_DOC = std::filesystem::path(CYCLEGAME_DOCS_DIR) / "view-templates.md";

// The names in backticks of a piece of the document.
std::set<std::string> Quoted(std::string_view text) {
    std::set<std::string> names;
    // Ticks are taken in pairs: "`a` or `b`" gives a and b. A last tick without a partner ends the
    // search.
    for (std::size_t open = text.find('`'); open != std::string_view::npos; open = text.find('`', open)) {
        const std::size_t close = text.find('`', open + 1);
        if (close == std::string_view::npos)
            break;
        names.emplace(text.substr(open + 1, close - open - 1));
        // Moves past the closing tick, which would otherwise be taken for the next opening one.
        open = close + 1;
    }
    return names;
}

// What the document says of widgets: each table row's types and the values of its last cell,
// and the values every graphic and selectable takes.
struct Described {
    std::map<std::string, std::set<std::string>> values; // by widget type
    // Allowed for every type, beside what its own row names.
    std::set<std::string> shared;
};

Described ReadDocument(const std::string& document) {
    Described described;
    std::size_t start = 0;
    while (start < document.size()) {
        std::size_t end = document.find('\n', start);
        // A last line without a line break runs to the end of the text; the start then lies beyond
        // the size and the loop ends.
        end = end == std::string::npos ? document.size() : end;
        // A view into the document, without a copy; the names taken from it are copied into the
        // sets.
        const std::string_view line(document.data() + start, end - start);
        start = end + 1;
        // Only the part inside the bracket is read, so names later in the sentence do not count as
        // shared.
        if (line.starts_with("Widget values (beside"))
            described.shared = Quoted(line.substr(0, line.find(')')));
        if (!line.starts_with("| `"))
            continue;
        const std::size_t firstEnd = line.find('|', 1);
        // The search starts before the line's closing bar. In "| `A` | text | `x` |" it finds the
        // third bar, so only `x` is read as a value, and the cells between are ignored.
        const std::size_t lastStart = line.rfind('|', line.size() - 2);
        const std::set<std::string> values = Quoted(line.substr(lastStart));
        // A first cell with several types gives each of them the row's values; a type with several
        // rows gets the values of all of them.
        for (const std::string& type : Quoted(line.substr(1, firstEnd - 1)))
            described.values[type].insert(values.begin(), values.end());
    }
    return described;
}

// A widget as a template gives it.
struct Use {
    std::string type;
    std::string value; // empty: the type itself
    std::string where; // the template file
};

// Every widget of a template, also those of row templates given in place as a widget's value.
void Collect(const nlohmann::json& value, const std::string& where, std::vector<Use>& uses) {
    // Walks the whole tree. A widget is recorded by the object that holds it in "widgets", so
    // visiting it again on the way down does not record it twice.
    if (value.is_object()) {
        if (const auto widgets = value.find("widgets"); widgets != value.end() && widgets->is_array())
            for (const nlohmann::json& widget : *widgets) {
                if (!widget.is_object())
                    continue;
                // A widget without a type is still recorded, with an empty one, and not passed
                // over.
                const std::string type = widget.value("type", "");
                // Recorded even if the widget sets no values, so that its type is checked for a
                // row.
                uses.push_back({type, "", where});
                for (const auto& [key, item] : widget.items())
                    if (key != "type")
                        uses.push_back({type, key, where});
            }
        // Goes through all members, the widgets included, which is how a template nested in a
        // widget's value is reached.
        for (const auto& [key, item] : value.items())
            Collect(item, where, uses);
    } else if (value.is_array()) {
        for (const nlohmann::json& item : value)
            Collect(item, where, uses);
    }
}

class ViewTemplatesDocTest : public ::testing::Test {
protected:
    // A fatal failure in here keeps the test body from running, so the tests can count on both
    // sides having been read.
    void SetUp() override {
        Result<std::string> document = Files::ReadText(VIEW_TEMPLATES_DOC);
        ASSERT_TRUE(document) << document.error().message;
        described = ReadDocument(*document);
        const std::filesystem::path prefabs = std::filesystem::path(CYCLEGAME_ASSETS_DIR) / "Prefabs";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(prefabs)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".prefab")
                continue;
            Result<std::string> text = Files::ReadText(entry.path());
            ASSERT_TRUE(text) << text.error().message;
            // Parsing without exceptions gives a discarded value for bad JSON. That is no object,
            // so the next check fails and names the file.
            const nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
            ASSERT_TRUE(root.is_object()) << entry.path();
            Collect(root, std::filesystem::relative(entry.path(), prefabs).string(), uses);
        }
        // Without the shared names nearly every use could fail on its own; this says once that the
        // sentence was not found.
        ASSERT_FALSE(described.shared.empty()) << "the values every graphic and selectable takes are named";
    }

    Described described;
    std::vector<Use> uses;
};

TEST_F(ViewTemplatesDocTest, EveryWidgetTypeTheShippedTemplatesUseHasARow) {
    std::set<std::string> types;
    for (const Use& use : uses) {
        types.insert(use.type);
        EXPECT_TRUE(described.values.contains(use.type))
            << "docs/view-templates.md describes no widget `" << use.type << "` (used in " << use.where << ")";
    }
    // Guards against passing on an empty list, as when the prefabs have moved or their layout has
    // changed.
    EXPECT_GT(types.size(), 30u) << "the templates' widget types were read";
}

TEST_F(ViewTemplatesDocTest, EveryValueATemplateGivesAWidgetIsNamedInItsRow) {
    std::size_t checked = 0;
    for (const Use& use : uses) {
        const auto row = described.values.find(use.type);
        if (use.value.empty() || row == described.values.end())
            continue; // the type's own test names a type without a row
        ++checked;
        // Either the type's own row or the shared values must name it; a value named only in
        // another type's row does not count.
        EXPECT_TRUE(row->second.contains(use.value) || described.shared.contains(use.value))
            << "the row of `" << use.type << "` does not name `" << use.value << "` (given in " << use.where << ")";
    }
    // Only uses that were really looked up are counted, so skipped ones cannot hide an empty
    // check.
    EXPECT_GT(checked, 1000u);
}

} // namespace
