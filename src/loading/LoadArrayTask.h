#pragma once

#include "loading/LoadPairsTask.h"

// Loads one asset of type T per (bundle, asset path) pair, as an array (null where missing).
template<typename T> class LoadArrayTask final : public LoadPairsTask<T, std::shared_ptr<const T>> {
public:
    const char* KindName() const override { return "LoadArrayTask"; }
};
