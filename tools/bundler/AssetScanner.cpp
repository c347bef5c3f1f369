/*
 * Walks the assets folder and sorts its files into bundles, following the bundle.json files found
 * on the way. A first pass collects the rules and the other files, because a rule may be listed
 * after the files it governs. Bundles with a fixed name are then registered, each file is given to
 * the rule nearest above it, and the finished set is checked as a whole. The first error ends the
 * scan and is returned with the path or bundle concerned; files that no rule claims are listed
 * separately and are no error.
 */
#include "bundler/AssetScanner.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetFile.h"
#include "platform/assets/BundleName.h"
#include "platform/store/JsonText.h"

namespace {

// Compared with the exact file name, so a name in other letter case is treated as an ordinary
// asset.
constexpr std::string_view RULE_FILE_NAME = "bundle.json";
constexpr std::string_view ASSET_PATH_PREFIX = "Assets/";
// 65536 bytes, handed to AssetFile::Read as the limit for a rule file.
constexpr std::uint64_t MAX_RULE_FILE_SIZE = 64 * 1024;

// How one bundle.json tells its folder's files into bundles.
struct Rule {
    // Also serves as the identity of the rule: two bundles of the same name are one only if this
    // path is equal.
    std::filesystem::path declaredIn;
    std::string name;                      // as declared, or the folder path
    std::vector<std::string> dependencies; // normalised
    bool isEachFile = false;               // one bundle per file directly in the folder
    std::string suffix;                    // appended to the file name of an each-file bundle
    AssetType imageType = AssetType::Sprite;
};

// Keys are in lower case with the leading dot, as TypeOf looks them up. Image extensions are
// absent because their type depends on the rule; a new entry also needs the array size raised.
constexpr std::array<std::pair<std::string_view, AssetType>, 14> TYPE_BY_EXTENSION = {{
    {".prefab", AssetType::ViewTemplate},
    {".mat", AssetType::Material},
    {".shader", AssetType::Shader},
    {".kelda", AssetType::Scene},
    {".scene", AssetType::Scene},
    {".txt", AssetType::TextAsset},
    {".json", AssetType::TextAsset},
    {".csv", AssetType::TextAsset},
    {".wav", AssetType::AudioClip},
    {".ogg", AssetType::AudioClip},
    {".mp3", AssetType::AudioClip},
    {".anim", AssetType::AnimationClip},
    {".fbx", AssetType::AnimationClip},
    {".asset", AssetType::Record},
}};

constexpr std::array<std::string_view, 3> IMAGE_EXTENSIONS = {".png", ".jpg", ".jpeg"};

// Changes only A to Z and leaves other bytes alone, so the result does not depend on the locale
// and UTF-8 text stays intact.
std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// Gives the type for a file, with images decided by the rule's imageType. An extension in neither
// table gives nullopt, which the scan turns into an error; "Hero.PNG" is found as ".png".
std::optional<AssetType> TypeOf(const std::filesystem::path& file, AssetType imageType) {
    const std::string extension = LowerCase(file.extension().string());
    if (std::find(IMAGE_EXTENSIONS.begin(), IMAGE_EXTENSIONS.end(), extension) != IMAGE_EXTENSIONS.end())
        return imageType;
    for (const auto& [known, type] : TYPE_BY_EXTENSION) {
        if (known == extension)
            return type;
    }
    return std::nullopt;
}

// One part with a leading dot is enough, so both ".git/config" and "UI/.cache" count. The path
// must be relative, or a dotted folder above the assets would hide everything.
bool IsHidden(const std::filesystem::path& relative) {
    return std::any_of(relative.begin(), relative.end(),
                       [](const std::filesystem::path& part) { return part.string().starts_with('.'); });
}

// Normalises before validating, so the name that is checked is the one used as a key. The rule
// file's path is put before the message, as the name alone would not tell where to look.
Result<std::string> NormalisedName(std::string_view declared, const std::filesystem::path& where) {
    std::string name = BundleName::Normalise(declared);
    if (Result<void> valid = BundleName::Validate(name); !valid)
        return Error::BadData(where.string() + ": " + valid.error().message);
    return name;
}

// The folder is the rule's place relative to the assets folder, empty at the top, and is the
// bundle name unless the file declares one. Keys left out keep the defaults of Rule.
Result<Rule> ReadRule(const std::filesystem::path& file, const std::string& folder) {
    auto bad = [&](const std::string& why) { return Error::BadData(file.string() + ": " + why); };
    Result<std::vector<std::byte>> bytes = AssetFile::Read(file, MAX_RULE_FILE_SIZE);
    if (!bytes)
        return bytes.error();
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    const Result<nlohmann::json> parsed = JsonText::Parse(text, "the rule");
    if (!parsed)
        return bad(parsed.error().message);
    const nlohmann::json& json = *parsed;
    if (!json.is_object())
        return bad("not a JSON object");

    Rule rule;
    rule.declaredIn = file;
    rule.name = folder;
    for (const auto& [key, value] : json.items()) {
        if (key == "name" && value.is_string()) {
            rule.name = value.get<std::string>();
        } else if (key == "dependencies" && value.is_array()) {
            for (const nlohmann::json& dependency : value) {
                // Checked before get<std::string>(), which throws a JSON exception on another
                // type; Scan catches only filesystem errors.
                if (!dependency.is_string())
                    return bad("a dependency that is not a text");
                // Stored in normalised form, because CheckConsistency compares dependencies
                // directly with the bundle names.
                Result<std::string> name = NormalisedName(dependency.get<std::string>(), file);
                if (!name)
                    return name.error();
                rule.dependencies.push_back(std::move(*name));
            }
        } else if (key == "eachFile" && value.is_boolean()) {
            rule.isEachFile = value.get<bool>();
        } else if (key == "suffix" && value.is_string()) {
            rule.suffix = value.get<std::string>();
        } else if (key == "images" && value.is_string() && value == "sprite") {
            rule.imageType = AssetType::Sprite;
        } else if (key == "images" && value.is_string() && value == "texture") {
            rule.imageType = AssetType::Texture;
        } else {
            // Strict, so that a misspelt key does not silently build the wrong bundles.
            return bad("unknown key or wrong value type: \"" + key + "\"");
        }
    }
    // Tested after the loop, so that the two keys may stand in any order.
    if (!rule.suffix.empty() && !rule.isEachFile)
        return bad("\"suffix\" needs \"eachFile\": true");
    // Catches a top folder without a name as well as a name declared as an empty text.
    if (rule.name.empty())
        return bad("a bundle.json at the top of the assets folder needs a \"name\"");
    return rule;
}

// "UI/icons/a.png" gives "UI/icons", and "a.png" gives an empty text, the key of the top folder.
// Expects forward slashes only.
std::string FolderOf(const std::string& relativeFile) {
    std::size_t slash = relativeFile.rfind('/');
    return slash == std::string::npos ? std::string() : relativeFile.substr(0, slash);
}

// The closest bundle.json at or above the folder.
const std::pair<const std::string, Rule>* NearestRule(const std::map<std::string, Rule>& rules, std::string folder) {
    // For "UI/icons" this tries "UI/icons", "UI" and then the empty top folder. The lookup comes
    // before the test for empty, so a rule at the top still applies; each round shortens the path,
    // so the loop ends.
    while (true) {
        if (auto found = rules.find(folder); found != rules.end())
            return &*found;
        if (folder.empty())
            return nullptr;
        folder = FolderOf(folder);
    }
}

Result<void> CheckConsistency(const std::map<std::string, BundleSource>& bundles) {
    for (const auto& [name, bundle] : bundles) {
        for (const std::string& dependency : bundle.dependencies) {
            if (dependency == name)
                return Error::BadData(bundle.declaredIn.string() + ": bundle " + name + " depends on itself");
            // Needs the complete set of bundles, so it cannot run while they are still being
            // filled. A declared bundle without any file is in the map too and may be depended on.
            if (!bundles.contains(dependency))
                return Error::BadData(bundle.declaredIn.string() + ": bundle " + name + " depends on " + dependency +
                                      ", which no bundle.json declares");
        }
        bool hasScenes = std::any_of(bundle.assets.begin(), bundle.assets.end(),
                                     [](const SourceAsset& asset) { return asset.type == AssetType::Scene; });
        bool hasOthers = std::any_of(bundle.assets.begin(), bundle.assets.end(),
                                     [](const SourceAsset& asset) { return asset.type != AssetType::Scene; });
        // Nothing can be loaded from a scene bundle except its scenes, so a mix would lose assets.
        if (hasScenes && hasOthers)
            return Error::BadData(bundle.declaredIn.string() + ": bundle " + name +
                                  " mixes scenes with other assets; give the scenes their own bundle");
        // A bundle file cannot also be the folder of another bundle's file.
        if (auto next = bundles.upper_bound(name); next != bundles.end() && next->first.starts_with(name + "/"))
            return Error::BadData("bundle " + name + " is also the folder of bundle " + next->first +
                                  "; rename one of them");
    }
    return Ok{};
}

// Returns most failures as errors, but directory entry calls without an error code can still
// throw; Scan catches those.
Result<AssetTree> ScanOrThrow(const std::filesystem::path& assetsDir) {
    std::error_code error;
    if (!std::filesystem::is_directory(assetsDir, error))
        return Error::NotFound("no assets folder at " + assetsDir.string());

    std::vector<std::string> files; // relative, generic separators
    std::map<std::string, Rule> rules;
    // A failed start or increment sets the error code and ends the loop, which looks like a normal
    // end until the code is tested below.
    for (auto it = std::filesystem::recursive_directory_iterator(assetsDir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::filesystem::path relative = it->path().lexically_relative(assetsDir);
        if (IsHidden(relative)) {
            // Skipping the entry alone would still descend into the folder, so recursion is turned
            // off before the next increment.
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file())
            continue;
        const std::string relativeText = relative.generic_string();
        if (relative.filename() == RULE_FILE_NAME) {
            const std::string folder = FolderOf(relativeText);
            Result<Rule> rule = ReadRule(it->path(), folder);
            if (!rule)
                return rule.error();
            rules.emplace(folder, std::move(*rule));
        } else {
            // Kept for later, since the rule that applies may not have been read yet.
            files.push_back(relativeText);
        }
    }
    if (error)
        return Error::Failed("cannot list " + assetsDir.string() + ": " + error.message());
    // Directory order is unspecified. Sorting makes the order of assets within a bundle the same
    // on each run.
    std::sort(files.begin(), files.end());

    std::map<std::string, BundleSource> bundles;
    // Finds or creates the bundle of a normalised name. Files under one rule may share it, but a
    // second rule with the same name is an error and does not merge. The pointer stays valid as
    // bundles are added, because map elements do not move.
    auto bundleFor = [&](const std::string& name, const Rule& rule) -> Result<BundleSource*> {
        auto [it, isNew] = bundles.try_emplace(name);
        if (isNew) {
            it->second.name = name;
            it->second.declaredIn = rule.declaredIn;
            it->second.dependencies = rule.dependencies;
        } else if (it->second.declaredIn != rule.declaredIn) {
            return Error::BadData("bundle " + name + " is declared by both " + it->second.declaredIn.string() +
                                  " and " + rule.declaredIn.string());
        }
        return &it->second;
    };

    // Registers bundles before any file is placed, so a folder without assets still yields one.
    // Rules with one bundle per file are passed over, as their names depend on the files.
    for (const auto& [folder, rule] : rules) {
        if (rule.isEachFile)
            continue;
        Result<std::string> name = NormalisedName(rule.name, rule.declaredIn);
        if (!name)
            return name.error();
        if (Result<BundleSource*> bundle = bundleFor(*name, rule); !bundle)
            return bundle.error();
    }

    AssetTree tree;
    for (const std::string& relativeFile : files) {
        const std::string folder = FolderOf(relativeFile);
        const auto* nearest = NearestRule(rules, folder);
        // An each-file rule covers only files directly in its folder, and the search does not go
        // on above it. With such a rule in "Icons", "Icons/a.png" is bundled but "Icons/old/b.png"
        // is left unbundled, even if the top folder has a rule.
        if (!nearest || (nearest->second.isEachFile && nearest->first != folder)) {
            tree.unbundledFiles.push_back(relativeFile);
            continue;
        }
        const Rule& rule = nearest->second;
        const std::filesystem::path file = assetsDir / relativeFile;
        std::optional<AssetType> type = TypeOf(file, rule.imageType);
        // Reached only for files that a rule claims, so an unknown extension among unbundled files
        // does not stop the scan.
        if (!type)
            return Error::BadData(file.string() + ": no asset kind for the extension \"" + file.extension().string() +
                                  "\"");

        std::string declaredName = rule.name;
        // With the name "Icons" and the suffix "_x", "Icons/a.png" gives "Icons/a_x" before
        // normalising. The extension is dropped, so "a.png" and "a.txt" share a bundle.
        if (rule.isEachFile)
            declaredName += "/" + file.stem().string() + rule.suffix;
        Result<std::string> name = NormalisedName(declaredName, rule.declaredIn);
        if (!name)
            return name.error();
        Result<BundleSource*> bundle = bundleFor(*name, rule);
        if (!bundle)
            return bundle.error();
        (*bundle)->assets.push_back(SourceAsset{file, std::string(ASSET_PATH_PREFIX) + relativeFile, *type});
    }

    if (Result<void> consistent = CheckConsistency(bundles); !consistent)
        return consistent.error();
    // The map hands the bundles over in name order. They are moved out, so the map must not be
    // read after this.
    for (auto& [name, bundle] : bundles)
        tree.bundles.push_back(std::move(bundle));
    return tree;
}

} // namespace

// Callers get one way of failing: a filesystem exception from the walk becomes an Error like the
// others.
Result<AssetTree> AssetScanner::Scan(const std::filesystem::path& assetsDir) {
    try {
        return ScanOrThrow(assetsDir);
    } catch (const std::filesystem::filesystem_error& e) {
        return Error::Failed(std::string("cannot scan the assets folder: ") + e.what());
    }
}
