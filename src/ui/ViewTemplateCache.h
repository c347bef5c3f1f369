#pragma once

#include <memory>
#include <string>

#include "loading/LoadedAssets.h"
#include "platform/core/Result.h"
#include "platform/ui/ViewTemplate.h"

// Parses loaded template assets into view templates once per asset, for as long as the asset
// lives.
namespace ViewTemplateCache {

Result<std::shared_ptr<const ViewTemplate>> Get(const std::shared_ptr<const ViewTemplateAsset>& asset,
                                                const std::string& label);

} // namespace ViewTemplateCache
