#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Result.h"

class BundleReader;

// Every bundle of a bundle folder and the bundles each one needs, as the manifest bundle
// ("Android") carries them. The bundler builds it; the bundle loader opens and holds it.
// Names are normalised bundle names (BundleName) and are looked up exactly.
class BundleManifest {
public:
    struct Bundle {
        std::string name;
        std::vector<std::string> dependencies; // direct ones, in the order they were declared
    };

    // path is the manifest bundle file itself.
    static Result<std::unique_ptr<BundleManifest>> Open(const std::filesystem::path& path);
    static Result<std::unique_ptr<BundleManifest>> FromBundle(const BundleReader& bundle);
    static Result<std::unique_ptr<BundleManifest>> Parse(std::string_view json);
    // Checks names and that every dependency is one of the listed bundles.
    static Result<std::unique_ptr<BundleManifest>> FromBundles(std::vector<Bundle> bundles);

    std::string ToJson() const;
    // The bytes of the manifest bundle that holds this manifest.
    Result<std::vector<std::byte>> BuildBundle() const;

    const std::vector<Bundle>& Bundles() const { return bundles; }
    std::vector<std::string> GetAllAssetBundles() const; // manifest order
    bool Contains(std::string_view name) const;
    // Empty for a bundle that is not listed.
    const std::vector<std::string>& GetDirectDependencies(std::string_view name) const;
    // Every bundle the named one needs directly or through others, each once, depth first in
    // declaration order, without the bundle itself. Cycles end where a name repeats.
    std::vector<std::string> GetAllDependencies(std::string_view name) const;

private:
    BundleManifest() = default;

    const Bundle* find(std::string_view name) const;

    std::vector<Bundle> bundles;
    std::unordered_map<std::string, std::size_t> indexByName;
};
