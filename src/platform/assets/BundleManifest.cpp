/*
 * Turns manifest JSON into a checked list of bundles with an index by name, and back into JSON and
 * bundle bytes. Open, FromBundle and Parse each do one step and hand on to the next, ending in
 * FromBundles, which checks names and dependencies and builds the object. Lookups go through the
 * index to a position in the list, and the dependency walk relies on the checks made there.
 */
#include "platform/assets/BundleManifest.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/assets/BundleFormat.h"
#include "platform/assets/BundleName.h"
#include "platform/assets/BundleReader.h"
#include "platform/assets/BundleWriter.h"
#include "platform/store/JsonText.h"

namespace {

// The manifest shares the entry limit of a bundle's table of contents, 65536.
constexpr std::size_t MAX_BUNDLES = BundleFormat::MAX_ENTRIES;

Error BadManifest(const std::string& why) { return Error::BadData("bad bundle manifest: " + why); }

} // namespace

Result<std::unique_ptr<BundleManifest>> BundleManifest::Open(const std::filesystem::path& path) {
    Result<std::unique_ptr<BundleReader>> bundle = BundleReader::Open(path);
    if (!bundle)
        return bundle.error();
    return FromBundle(**bundle);
}

Result<std::unique_ptr<BundleManifest>> BundleManifest::FromBundle(const BundleReader& bundle) {
    Result<std::string> text = bundle.ReadText(BundleFormat::MANIFEST_ASSET_PATH, AssetType::Manifest);
    // Only the message is carried over, so a bundle without the manifest asset comes out as
    // BadData, while a manifest file that Open cannot find keeps its NotFound kind.
    if (!text)
        return BadManifest(text.error().message);
    return Parse(*text);
}

Result<std::unique_ptr<BundleManifest>> BundleManifest::Parse(std::string_view text) {
    // Parsed without exceptions, and every field's type is checked before it is read.
    const Result<nlohmann::json> parsed = JsonText::Parse(text, "the text");
    if (!parsed)
        return BadManifest(parsed.error().message);
    const nlohmann::json& json = *parsed;
    if (!json.is_object())
        return BadManifest("not a JSON object");
    auto format = json.find("format");
    // The unsigned test comes before the read, so -1, 1.0 and "1" are all refused rather than
    // converted.
    if (format == json.end() || !format->is_number_unsigned() ||
        format->get<std::uint64_t>() != BundleFormat::MANIFEST_FORMAT)
        return BadManifest("missing or unsupported \"format\"");
    auto list = json.find("bundles");
    if (list == json.end() || !list->is_array())
        return BadManifest("missing \"bundles\" array");
    // Tested before the reserve below. FromBundles repeats the test for callers that bring a list
    // of their own.
    if (list->size() > MAX_BUNDLES)
        return BadManifest("more than " + std::to_string(MAX_BUNDLES) + " bundles");

    std::vector<Bundle> bundles;
    bundles.reserve(list->size());
    for (const nlohmann::json& item : *list) {
        if (!item.is_object())
            return BadManifest("a bundle that is not an object");
        auto name = item.find("name");
        auto dependencies = item.find("dependencies");
        if (name == item.end() || !name->is_string())
            return BadManifest("a bundle without a \"name\"");
        if (dependencies == item.end() || !dependencies->is_array())
            return BadManifest("bundle " + name->get<std::string>() + " without a \"dependencies\" array");
        if (dependencies->size() > BundleFormat::MAX_DEPENDENCIES)
            return BadManifest("bundle " + name->get<std::string>() + " has too many dependencies");
        Bundle bundle{name->get<std::string>(), {}};
        for (const nlohmann::json& dependency : *dependencies) {
            if (!dependency.is_string())
                return BadManifest("bundle " + bundle.name + " has a dependency that is not a text");
            bundle.dependencies.push_back(dependency.get<std::string>());
        }
        bundles.push_back(std::move(bundle));
    }
    return FromBundles(std::move(bundles));
}

Result<std::unique_ptr<BundleManifest>> BundleManifest::FromBundles(std::vector<Bundle> bundles) {
    if (bundles.size() > MAX_BUNDLES)
        return BadManifest("more than " + std::to_string(MAX_BUNDLES) + " bundles");
    auto manifest = std::unique_ptr<BundleManifest>(new BundleManifest());
    // The first pass indexes all names before any dependency is looked at, so a bundle at position
    // 0 may depend on one at position 5.
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        if (Result<void> valid = BundleName::Validate(bundles[i].name); !valid)
            return BadManifest(valid.error().message);
        if (!manifest->indexByName.emplace(bundles[i].name, i).second)
            return BadManifest("bundle " + bundles[i].name + " listed twice");
    }
    for (const Bundle& bundle : bundles) {
        // The set holds views into bundle.dependencies, which stay in place until the list is
        // moved after the loop. Two bundles that need each other pass these checks; only a direct
        // dependency on itself is refused.
        std::unordered_set<std::string_view> seen;
        for (const std::string& dependency : bundle.dependencies) {
            if (dependency == bundle.name)
                return BadManifest("bundle " + bundle.name + " depends on itself");
            if (!manifest->indexByName.contains(dependency))
                return BadManifest("bundle " + bundle.name + " depends on " + dependency + ", which is not listed");
            if (!seen.insert(dependency).second)
                return BadManifest("bundle " + bundle.name + " lists " + dependency + " twice");
        }
    }
    // The index stores positions rather than pointers, so it stays right when the list moves into
    // the manifest.
    manifest->bundles = std::move(bundles);
    return manifest;
}

// Parse accepts this text and yields the same bundles in the same order. Names and dependencies
// have passed BundleName::Validate and are plain ASCII, so dump meets no invalid UTF-8, on which
// it would throw.
std::string BundleManifest::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    // The inner braces become a JSON object because each pair starts with a string.
    for (const Bundle& bundle : bundles)
        list.push_back({{"name", bundle.name}, {"dependencies", bundle.dependencies}});
    return nlohmann::json{{"format", BundleFormat::MANIFEST_FORMAT}, {"bundles", std::move(list)}}.dump(2);
}

Result<std::vector<std::byte>> BundleManifest::BuildBundle() const {
    const std::string json = ToJson();
    std::vector<std::byte> bytes(json.size());
    std::transform(json.begin(), json.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });

    // This name has a capital and is reserved, so BundleName::Validate would refuse it;
    // BundleReader lets it through by an exact comparison.
    BundleWriter writer{std::string(BundleFormat::MANIFEST_BUNDLE_NAME)};
    if (Result<void> added =
            writer.AddAsset(std::string(BundleFormat::MANIFEST_ASSET_PATH), AssetType::Manifest, std::move(bytes));
        !added)
        return added.error();
    return writer.Build();
}

std::vector<std::string> BundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    names.reserve(bundles.size());
    for (const Bundle& bundle : bundles)
        names.push_back(bundle.name);
    return names;
}

bool BundleManifest::Contains(std::string_view name) const { return find(name) != nullptr; }

const std::vector<std::string>& BundleManifest::GetDirectDependencies(std::string_view name) const {
    // The caller gets a reference, so the empty answer needs an object that outlives the call.
    static const std::vector<std::string> NONE;
    const Bundle* bundle = find(name);
    return bundle ? bundle->dependencies : NONE;
}

// If a needs b and c, and both of those need d, the result for a is b, d, c: b is followed to its
// end before c is taken, and the second d is skipped.
std::vector<std::string> BundleManifest::GetAllDependencies(std::string_view name) const {
    std::vector<std::string> all;
    const Bundle* start = find(name);
    if (!start)
        return all;

    // The start counts as seen from the beginning, so a cycle leading back to it does not list it.
    std::unordered_set<std::string_view> seen{start->name};
    // Explicit stack of (bundle, next dependency index) keeps deep chains off the call stack.
    std::vector<std::pair<const Bundle*, std::size_t>> stack{{start, 0}};
    while (!stack.empty()) {
        auto& [bundle, next] = stack.back();
        if (next == bundle->dependencies.size()) {
            stack.pop_back();
            continue;
        }
        // The index is advanced before the push below, which may reallocate the stack and leave
        // bundle and next dangling. The dependency itself is a string of the manifest, so it
        // survives the push.
        const std::string& dependency = bundle->dependencies[next++];
        if (!seen.insert(dependency).second)
            continue;
        all.push_back(dependency);
        // The lookup cannot give null, as FromBundles accepted only dependencies that are listed.
        stack.emplace_back(find(dependency), 0);
    }
    return all;
}

// The pointer leads into the manifest's own list and is good for as long as the manifest lives.
const BundleManifest::Bundle* BundleManifest::find(std::string_view name) const {
    auto found = indexByName.find(std::string(name));
    return found == indexByName.end() ? nullptr : &bundles[found->second];
}
