/*
 * Builds the addresses of bundles, movies and assets, and checks, downloads and loads what they
 * name. Select has to run first, since the remote addresses are made from the root and branch it
 * sets. CheckResources delivers the entries ParseDigestList accepts, and DownloadResoure takes one
 * entry and repeats its transfer until the local file matches the digest or the rounds run out.
 * The asset loaders turn a plain name into an address for load or find. Built-in templates are
 * held in members instead, filled by LoadBuiltInTemplates and replaced by what PreLoad brings.
 */
#include "loading/ResourceManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/Branch.h"
#include "base/TextHelpers.h"
#include "platform/assets/BundleFormat.h"
#include "platform/assets/BundleName.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/JsonFields.h"
#include "platform/store/JsonText.h"
#include "transport/ByteSize.h"
#include "transport/FileStamp.h"
#include "transport/HttpUtility.h"

namespace {

// A name added here also needs a member and a case in both SetBuiltInTemplate and BuiltInTemplate.
// Without them LoadPrefab would answer it with null, because IsBuiltIn goes by this list alone.
constexpr std::array BUILT_IN_NAMES = {"GrantUI", "LoadUI", "LoadPanel", "ConfirmUI"};

// Capitals fail here, which is why ParseDigestList lowers a digest before it asks a second time.
bool IsLowerHexDigest(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string PrefabPath(const std::string& branchName, const std::string& name) {
    return "Assets/Prefabs/" + branchName + "/" + name + ".prefab";
}

// One element of the digest list, read strictly; ParseDigestList refuses the whole list for one
// that fails.
Result<ResourceManager::MD5Data> ParseEntry(const nlohmann::json& item) {
    ResourceManager::MD5Data entry;
    Result<void> read = JsonFields(item, "MD5Data", FieldPolicy::Strict)
                            .Read("file", entry.file)
                            .Read("md5", entry.md5)
                            .Read("size", entry.size)
                            .Read("bytes", entry.bytes)
                            .Finish();
    if (!read)
        return read.error();
    return entry;
}

} // namespace

void ResourceManager::Awake() {
    SingletonBehaviour<ResourceManager>::Awake();
    if (!gameObject().parent())
        gameObject().DontDestroyOnLoad();
}

void ResourceManager::Select(const std::string& resourceRoot, const std::string& version) {
    root = resourceRoot;
    // The address builders add their own slash, so trailing ones are cut: root "res//" with branch
    // "b" gives "res/b" and not "res///b".
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    // Joined without a separator: version "1.2" and branch name "x" give "1.2x".
    branch = version + Branch::Current().Name();
}

std::string ResourceManager::resourceAddr() const { return root + "/" + branch; }

std::string ResourceManager::AssetURL() const { return resourceAddr() + "/AssetBundles" + "/Android"; }

std::string ResourceManager::DigestListURL() const {
    return AssetURL() + "/" + std::string(BundleFormat::DIGEST_LIST_NAME);
}

// No slash is added because entry.file brings its own: "/a" becomes ".../Android/a".
// LocalBundlePath refuses entries without it.
std::string ResourceManager::RemoteBundleURL(const MD5Data& entry) const { return AssetURL() + entry.file; }

std::string ResourceManager::MovieURL(const std::string& fileName) const { return root + "/video/" + fileName; }

std::filesystem::path ResourceManager::AssetPath() { return DataFolder::Path() / BUNDLE_FOLDER; }

// Names the same file as LocalBundlePath, but relative to the data folder and without any check of
// the entry.
std::string ResourceManager::BundleCacheName(const MD5Data& entry) { return std::string(BUNDLE_FOLDER) + entry.file; }

// Maps an entry to its place in the bundle folder, or fails when the name is malformed or resolves
// to somewhere else. The file itself need not exist yet, so this works before the first download.
Result<std::filesystem::path> ResourceManager::LocalBundlePath(const MD5Data& entry) {
    // The size test refuses both an empty name and a bare "/", which would leave nothing after the
    // slash is cut.
    if (entry.file.size() < 2 || entry.file.front() != '/')
        return Error::BadData(fmt::format("bundle file \"{}\" does not start with \"/\"", entry.file));
    const std::string name = entry.file.substr(1);
    // The manifest bundle is let through by its exact name, without the rules for ordinary bundle
    // names.
    if (name != BundleFormat::MANIFEST_BUNDLE_NAME) {
        if (Result<void> valid = BundleName::Validate(name); !valid)
            return Error::BadData(fmt::format("bundle file \"{}\": {}", entry.file, valid.error().message));
    }
    const std::filesystem::path folder = AssetPath();
    const std::filesystem::path path = folder / name;
    // A valid name has no ".." segments, so only a link inside the folder could lead out of it.
    std::error_code error;
    // weakly_canonical resolves links in the part of the path that exists and keeps the rest, so a
    // bundle not yet downloaded is no error.
    std::filesystem::path realFolder = std::filesystem::weakly_canonical(folder, error);
    // Runs only after the first call succeeded, since a second call would overwrite the error of
    // the first.
    std::filesystem::path realPath = error ? std::filesystem::path() : std::filesystem::weakly_canonical(path, error);
    if (error)
        return Error::Failed(fmt::format("bundle file \"{}\": {}", entry.file, error.message()));
    // Compared part by part, not as text: for folder "/d/b" the path "/d/b/x" passes, while
    // "/d/b2/x" already differs at "b2" although it begins with the same characters. The second
    // test below refuses a path that resolves to the folder itself.
    auto [folderEnd, pathPart] = std::mismatch(realFolder.begin(), realFolder.end(), realPath.begin(), realPath.end());
    if (folderEnd != realFolder.end() || pathPart == realPath.end())
        return Error::BadData(fmt::format("bundle file \"{}\" leads out of the bundle folder", entry.file));
    return path;
}

// Fails as a whole when the text is no JSON list or an element cannot be read as an entry. An
// element that reads well but has a bad path, size or digest, or repeats a file, is logged and
// left out, so the result may be shorter than the list or even empty.
Result<std::vector<ResourceManager::MD5Data>> ResourceManager::ParseDigestList(std::string_view text) {
    Result<nlohmann::json> parsed = JsonText::Parse(text, "md5.json");
    if (!parsed)
        return parsed.error();
    const nlohmann::json& list = *parsed;
    if (!list.is_array())
        return Error::BadData("md5.json is not a list");
    std::vector<MD5Data> entries;
    std::set<std::string> files;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Result<MD5Data> entry = ParseEntry(list[i]);
        if (!entry)
            return Error::BadData(fmt::format("md5.json element {}: {}", i, entry.error().message));
        // Only the verdict matters here; the path is worked out again from the entry whenever it
        // is needed.
        if (Result<std::filesystem::path> local = LocalBundlePath(*entry); !local) {
            Log::Error("md5.json element {} refused: {}", i, local.error().message);
            continue;
        }
        if (entry->size > MAX_BUNDLE_BYTES) {
            Log::Error("md5.json element {} refused: \"{}\" declares {} bytes, more than a bundle may have", i,
                       entry->file, entry->size);
            continue;
        }
        // insert returns false in second when the file is already in the set. The first element
        // for a file wins, and it counts as seen even if the digest test below drops it.
        if (!files.insert(entry->file).second) {
            Log::Error("md5.json element {} refused: \"{}\" is listed twice", i, entry->file);
            continue;
        }
        // The digest is replaced only if lowering it makes it valid, so accepted entries leave in
        // one form and a malformed digest falls through to the refusal below.
        if (std::string lower = TextHelpers::LowerAscii(entry->md5); lower != entry->md5 && IsLowerHexDigest(lower)) {
            Log::Warn("md5.json element {}: digest of \"{}\" in capitals, compared with case ignored", i, entry->file);
            entry->md5 = std::move(lower);
        }
        if (!IsLowerHexDigest(entry->md5)) {
            Log::Error("md5.json element {} refused: \"{}\" has no MD5 digest", i, entry->file);
            continue;
        }
        entries.push_back(std::move(*entry));
    }
    return entries;
}

// An entry whose path is refused counts as not matching, so the caller gets the same answer as for
// a file that differs.
bool ResourceManager::CheckResource(const MD5Data& entry) {
    Result<std::filesystem::path> path = LocalBundlePath(entry);
    if (!path) {
        Log::Error("{}", path.error().message);
        return false;
    }
    return FileStamp::MatchesDigest(*path, entry.md5, entry.file);
}

// Compares the write time given in ticks instead of the digest; a refused path is again logged and
// answered with false.
bool ResourceManager::CheckModify(const MD5Data& entry, std::int64_t ticks) {
    Result<std::filesystem::path> path = LocalBundlePath(entry);
    if (!path) {
        Log::Error("{}", path.error().message);
        return false;
    }
    return FileStamp::MatchesWriteTicks(*path, ticks, entry.file);
}

// A template that cannot be read or decoded is logged and skipped, which leaves its member as it
// was and lets the others load.
void ResourceManager::LoadBuiltInTemplates() {
    for (const char* name : BUILT_IN_NAMES) {
        const std::string assetPath = PrefabPath(BUILT_IN_BRANCH, name);
        // The read-only assets folder stands for the asset root "Assets".
        const std::filesystem::path file = DataFolder::Assets() / assetPath.substr(std::string_view("Assets/").size());
        Result<std::string> text = Files::ReadText(file);
        if (!text) {
            Log::Warn("built-in view template {} not read: {}", file.string(), text.error().message);
            continue;
        }
        // Only a view of text, which has to stay alive and unchanged until Decode returns.
        auto bytes = std::as_bytes(std::span(text->data(), text->size()));
        Result<Template> asset = AssetTraits<ViewTemplateAsset>::Decode(assetPath, bytes);
        if (!asset) {
            Log::Warn("built-in view template {} refused: {}", file.string(), asset.error().message);
            continue;
        }
        SetBuiltInTemplate(name, std::move(*asset));
    }
}

void ResourceManager::SetBuiltInTemplate(const std::string& name, Template asset) {
    if (name == "GrantUI")
        grantUI = std::move(asset);
    else if (name == "LoadUI")
        loadUI = std::move(asset);
    else if (name == "LoadPanel")
        loadPanel = std::move(asset);
    else if (name == "ConfirmUI")
        confirmUI = std::move(asset);
    else
        Log::Warn("{} is no built-in view template", name);
}

bool ResourceManager::IsBuiltIn(const std::string& branchName, const std::string& name) {
    return branchName == BUILT_IN_BRANCH &&
           std::find(BUILT_IN_NAMES.begin(), BUILT_IN_NAMES.end(), name) != BUILT_IN_NAMES.end();
}

// Gives null for a built-in template that has not been set yet as well as for an unknown name.
ResourceManager::Template ResourceManager::BuiltInTemplate(const std::string& name) const {
    if (name == "GrantUI")
        return grantUI;
    if (name == "LoadUI")
        return loadUI;
    if (name == "LoadPanel")
        return loadPanel;
    if (name == "ConfirmUI")
        return confirmUI;
    return nullptr;
}

void ResourceManager::PreLoad(std::function<void(bool)> callback) {
    // Counts both loads before either starts, so an answer that arrives at once cannot bring the
    // counter to 0 early. If ready was 0, callback hears false now, false after the first answer
    // and true after the second.
    ready += 2;
    if (callback)
        callback(ready == 0);
    // The handles are kept for the run, so "Prefabs/LobbyUI" stays loaded.
    for (const char* name : {"LoadPanel", "ConfirmUI"}) {
        load<ViewTemplateAsset>(
            {"Prefabs/" + std::string(BUILT_IN_BRANCH), PrefabPath(BUILT_IN_BRANCH, name)},
            [self = Ref<ResourceManager>(this), name = std::string(name), callback](Template asset, LoadTaskHandle) {
                if (self)
                    self->onPreLoaded(name, std::move(asset), callback);
            });
    }
}

// A load that brought no asset still counts down and keeps the template held before. True
// therefore means that no load is outstanding, not that each succeeded.
void ResourceManager::onPreLoaded(const std::string& name, Template asset, const std::function<void(bool)>& callback) {
    ready -= 1;
    if (asset)
        SetBuiltInTemplate(name, std::move(asset));
    if (callback)
        callback(ready == 0);
}

LoadTaskHandle ResourceManager::LoadPrefab(const std::string& branchName, const std::string& name,
                                           TemplateCallback callback) {
    // Built-in templates are answered inside this call, before it returns, and with a null handle.
    // A null result is therefore no sign of failure here, and there is nothing to give back.
    if (IsBuiltIn(branchName, name)) {
        if (callback)
            callback(BuiltInTemplate(name), nullptr);
        return nullptr;
    }
    return load<ViewTemplateAsset>({"Prefabs/" + branchName, PrefabPath(branchName, name)}, std::move(callback));
}

ResourceManager::Template ResourceManager::LoadPrefab(const std::string& branchName, const std::string& name) const {
    // Tested first as in the overload above, so a built-in name never reaches the bundle lookup,
    // even while its template is still null.
    if (IsBuiltIn(branchName, name))
        return BuiltInTemplate(name);
    return find<ViewTemplateAsset>({"Prefabs/" + branchName, PrefabPath(branchName, name)});
}

ResourceManager::Template ResourceManager::LoadEffect(const std::string& name) const {
    // The name is used twice, for the folder and for the file, so each effect has a folder of its
    // own, unlike the icons below that share one.
    return find<ViewTemplateAsset>(AssetAddress::Of("Effects/" + name, name, ".prefab"));
}

// No handle reaches the caller, neither as a result nor through the callback: the wrapper drops it
// and passes on the asset alone.
void ResourceManager::LoadEffect(const std::string& name, std::function<void(Template)> callback) {
    load<ViewTemplateAsset>(
        AssetAddress::Of("Effects/" + name, name, ".prefab"),
        [callback = std::move(callback)](Template asset, LoadTaskHandle) {
            if (callback)
                callback(std::move(asset));
        },
        true);
}

// The loaders from here to LoadComment differ only in folder, extension and asset type. Each
// returns the handle, which the caller keeps while it uses the asset.
LoadTaskHandle ResourceManager::LoadMinimap(const std::string& name, SpriteCallback callback) {
    return load<Sprite>(AssetAddress::Of("Textures/Configs/Minimaps", name, ".png"), std::move(callback));
}

LoadTaskHandle ResourceManager::LoadMinimapEx(const std::string& name, SpriteCallback callback) {
    return load<Sprite>(AssetAddress::Of("Textures/Configs/MinimapsEx", name, ".png"), std::move(callback));
}

LoadTaskHandle ResourceManager::LoadPathClip(const std::string& name, ClipCallback callback) {
    // AnimationClipAsset is a RawAsset, so the clip comes as its stored bytes and the receiver has
    // to interpret them.
    return load<AnimationClipAsset>(AssetAddress::Of("GamePath/Clips", name, ".fbx"), std::move(callback));
}

LoadTaskHandle ResourceManager::LoadPathTracker(const std::string& name, TemplateCallback callback) {
    return load<ViewTemplateAsset>(AssetAddress::Of("GamePath/Effects", name, ".prefab"), std::move(callback));
}

LoadTaskHandle ResourceManager::LoadIcon(const std::string& name, SpriteCallback callback) {
    return load<Sprite>(AssetAddress::Of("Textures/Configs/Icons", name, ".png"), std::move(callback));
}

std::shared_ptr<const Sprite> ResourceManager::FindIcon(const std::string& name) const {
    // Has to build the same address as LoadIcon, or it would look for a different asset from the
    // one loaded.
    return find<Sprite>(AssetAddress::Of("Textures/Configs/Icons", name, ".png"));
}

LoadTaskHandle ResourceManager::LoadTitle(const std::string& name, SpriteCallback callback) {
    return load<Sprite>(AssetAddress::Of("Textures/Configs/Title", name, ".png"), std::move(callback));
}

LoadTaskHandle ResourceManager::LoadEquip(const std::string& name, SpriteCallback callback) {
    return load<Sprite>(AssetAddress::Of("Textures/Configs/Equip", name, ".png"), std::move(callback));
}

LoadTaskHandle ResourceManager::LoadCity(const std::string& name, SpriteCallback callback) {
    return load<Sprite>(AssetAddress::Of("Textures/Configs/City", name, ".png"), std::move(callback));
}

LoadTaskHandle ResourceManager::LoadComment(const std::string& name, SpriteCallback callback) {
    return load<Sprite>(AssetAddress::Of("Textures/Configs/Comment", name, ".png"), std::move(callback));
}

std::shared_ptr<const Sprite> ResourceManager::FindComment(const std::string& name) const {
    // Tied to the address in LoadComment in the same way.
    return find<Sprite>(AssetAddress::Of("Textures/Configs/Comment", name, ".png"));
}

// Answers with none when the list could not be fetched or parsed; an empty list means that it was
// read but held no acceptable entry. callback is called without a test, so it must be set.
void ResourceManager::CheckResources(ListCallback callback) {
    HttpUtility* http = HttpUtility::Instance();
    if (!http) {
        Log::Error("CheckResources: no HTTP client");
        callback(std::nullopt);
        return;
    }
    // The lambda captures callback and not this object, so the answer can still be handled after
    // the manager is gone.
    http->DownloadText(DigestListURL(), DIGEST_CACHE_NAME,
                       [callback = std::move(callback)](std::int64_t code, const std::string& message,
                                                        const std::string& text, bool success) {
                           if (!success) {
                               Log::Error("CheckResources: md5.json not downloaded ({}): {}", code, message);
                               callback(std::nullopt);
                               return;
                           }
                           Result<std::vector<MD5Data>> list = ParseDigestList(text);
                           if (!list) {
                               Log::Error("CheckResources: {}", list.error().message);
                               callback(std::nullopt);
                               return;
                           }
                           callback(std::move(*list));
                       });
}

// progress must be set, while failed may be empty.
void ResourceManager::DownloadResoure(const MD5Data& entry, ProgressCallback progress, std::function<void()> failed) {
    downloadRound(entry, std::move(progress), std::move(failed), 0);
}

// One round: check the file, then transfer it if it differs, and let the end of the transfer start
// the next round. round is the number of transfers made so far. The entry is taken by value
// because later rounds run after the caller's call has returned.
void ResourceManager::downloadRound(MD5Data entry, ProgressCallback progress, std::function<void()> failed, int round) {
    // Checked before anything is fetched, so a file that already matches costs no transfer.
    if (CheckResource(entry)) {
        // Success has no callback of its own; this report with VERIFIED is what announces it.
        progress(entry.size, VERIFIED);
        return;
    }
    HttpUtility* http = HttpUtility::Instance();
    // The limit is tested after the digest, so the last transfer is still checked. With a limit of
    // 3, rounds 0, 1 and 2 transfer, and round 3 only checks and then gives up.
    if (round >= MAX_DOWNLOAD_ROUNDS || !http) {
        Log::Error("DownloadResoure: {} still differs after {} transfers", entry.file, round);
        if (failed)
            failed();
        return;
    }
    // Sets the display back to zero at the start of each transfer, including repeated ones.
    progress(0, 0);
    const std::string url = RemoteBundleURL(entry);
    const std::string cacheName = BundleCacheName(entry);
    // The end handler ignores the outcome and goes to the next round. If the manager is gone by
    // then the chain stops, and neither progress nor failed is called for the result.
    http->DownloadFile(
        url, false, cacheName,
        [self = Ref<ResourceManager>(this), entry, progress, failed, round](std::int64_t, const std::string&,
                                                                            const std::string&, bool) {
            // Whatever the transfer gave, the digest decides.
            if (self)
                self->downloadRound(entry, progress, failed, round + 1);
        },
        [progress](std::uint64_t bytes, float fraction) { progress(bytes, fraction); }, entry.size);
}

// Tells where a movie would lie locally, derived from its address; whether the file exists is left
// to LoadMovie and IsMovieReady.
std::optional<std::filesystem::path> ResourceManager::LocalMoviePath(const std::string& fileName) const {
    if (fileName.empty())
        return std::nullopt;
    Result<std::filesystem::path> path = HttpUtility::URLToLocal(MovieURL(fileName), "", false);
    if (!path)
        return std::nullopt;
    return *path;
}

// Gives the place to play the movie from: the local file if there is one, otherwise the remote
// address, and an empty string for an empty name.
std::string ResourceManager::LoadMovie(const std::string& fileName) const {
    Log::Info("LoadMovie: {}", fileName);
    if (fileName.empty())
        return "";
    std::error_code error;
    // With an error code is_regular_file does not throw but gives false, so a file that cannot be
    // examined falls back to the remote address.
    if (std::optional<std::filesystem::path> local = LocalMoviePath(fileName);
        local && std::filesystem::is_regular_file(*local, error))
        return local->string();
    return MovieURL(fileName);
}

// Makes the same test as LoadMovie, so true means that LoadMovie would choose the local file at
// this moment.
bool ResourceManager::IsMovieReady(const std::string& fileName) const {
    std::optional<std::filesystem::path> local = LocalMoviePath(fileName);
    std::error_code error;
    return local && std::filesystem::is_regular_file(*local, error);
}

// callback must be set. With an empty name or no HTTP client it is called with size 0 before this
// method returns.
void ResourceManager::MovieInfo(const std::string& fileName, std::function<void(ByteSize)> callback) {
    HttpUtility* http = HttpUtility::Instance();
    if (fileName.empty() || !http) {
        callback(ByteSize(0));
        return;
    }
    // Only the size is passed on; the code, message and success flag are dropped, so the caller
    // cannot learn from them why a size is missing.
    http->FileInfo(
        MovieURL(fileName), true, "",
        [callback = std::move(callback)](std::int64_t, const std::string&, ByteSize size, bool) { callback(size); });
}
