/*
 * Looks strings up by index and indexes by string, exchanging values as std::any.
 */
#include "ui/StringSet.h"

#include <algorithm>

#include "platform/ui/ViewBinder.h"

std::string StringSet::GetName(int idx, bool loop) const {
    std::any item = GetData(idx, loop);
    if (const auto* text = std::any_cast<std::string>(&item))
        return *text;
    return {};
}

// Only a held std::string matches, not a const char*; duplicates give the first index, and no
// match gives -1.
int StringSet::GetIndex(const std::any& val) const {
    const auto* text = std::any_cast<std::string>(&val);
    if (!text)
        return -1;
    auto found = std::find(dataSet.begin(), dataSet.end(), *text);
    return found == dataSet.end() ? -1 : static_cast<int>(found - dataSet.begin());
}

void StringSet::BindFields(ViewBinder& binder) { binder.Value("dataSet", dataSet); }
