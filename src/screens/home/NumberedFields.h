#pragma once

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/ViewBinder.h"

// A list field of a view template given as numbered keys (key0, key1, ...), bound in order
// until the first number the template does not give.
template<typename T> void BindNumbered(ViewBinder& binder, const std::string& key, std::vector<Ref<T>>& target) {
    target.clear();
    for (int i = 0; binder.Has(key + std::to_string(i)); ++i) {
        Ref<T> field;
        binder.Bind(key + std::to_string(i), field);
        target.push_back(field);
    }
}
