#pragma once

#include "loading/LoadPairsTask.h"

// Loads one asset of type T per (bundle, asset path) pair, answered as (asset path, asset or null).
template<typename T>
class LoadDictTask final : public LoadPairsTask<T, std::pair<std::string, std::shared_ptr<const T>>> {
public:
    const char* KindName() const override { return "LoadDictTask"; }
};
