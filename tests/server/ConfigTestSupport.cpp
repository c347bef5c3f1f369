/*
 * Supplies configuration tests with fixture texts, reply envelopes and an asset source that
 * answers from memory. A shipped table is read from its file, has its root mark replaced, is
 * wrapped in an envelope and then handed to the store. The asset source notes a load or download
 * in its shared state and posts the answer to the main thread, so a test must pump that thread
 * before the callback runs. The test can hold the same shared state and read the counts after
 * giving the source away.
 */
#include "server/ConfigTestSupport.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/MainThread.h"

std::filesystem::path ConfigFixtures() { return std::filesystem::path(STANDIN_FIXTURES_DIR) / "config"; }

// A missing file records a test failure but does not stop the test: the caller goes on with an
// empty text.
std::string ReadConfigFixture(const std::string& name) {
    std::ifstream in(ConfigFixtures() / name, std::ios::binary);
    EXPECT_TRUE(in) << "no fixture " << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Envelope(const std::string& payload, bool success, const std::string& message) {
    // The payload is pasted in as it stands and must be valid JSON itself, while the message is
    // escaped by dump(). Envelope("[]", false, "no") gives success false, message "no", code -1
    // and data [].
    return "{\"success\":" + std::string(success ? "true" : "false") +
           ",\"message\":" + nlohmann::json(message).dump() + ",\"msg\":\"\",\"code\":" + (success ? "0" : "-1") +
           ",\"data\":" + payload + "}";
}

std::string WithRoot(std::string text, const std::string& root) {
    const std::string mark = "${RESOURCE_ROOT}";
    // The search resumes behind the inserted root, so a root that contains the mark itself cannot
    // loop forever.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + root.size()))
        text.replace(at, mark.size(), root);
    return text;
}

void StoreFixtureTables(ConfigManager& store) {
    const std::pair<int, const char*> tables[] = {
        {1, "match.json"},          {2, "careers.json"},      {3, "equipment.json"},   {4, "cities.json"},
        {5, "items.json"},          {6, "reward-types.json"}, {7, "course-data.json"}, {8, "hints.json"},
        {9, "course-options.json"}, {10, "titles.json"},      {11, "pilots.json"},     {12, "dynamics.json"},
        {14, "filters.json"},       {16, "channels.json"},
    };
    for (const auto& [table, file] : tables)
        store.StoreTable(table, Envelope(WithRoot(ReadConfigFixture(file), "http://127.0.0.1:9")));
}

namespace {

const char* KindName(Configs::PictureKind kind) {
    switch (kind) {
    case Configs::PictureKind::Minimap: return "Minimap";
    case Configs::PictureKind::MinimapEx: return "MinimapEx";
    case Configs::PictureKind::Icon: return "Icon";
    case Configs::PictureKind::Title: return "Title";
    case Configs::PictureKind::Equip: return "Equip";
    case Configs::PictureKind::City: return "City";
    }
    return "?";
}

Configs::Picture NamedPicture(const std::string& name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    return sprite;
}

} // namespace

bool TestAssets::isMissing(const std::string& name) const {
    // An empty name counts as missing even when the list of missing names is empty.
    return name.empty() || std::find(shared->missing.begin(), shared->missing.end(), name) != shared->missing.end();
}

Configs::LoadHandle TestAssets::handle() {
    // Captures the shared state and not this, so a use can be given back after the asset source is
    // gone.
    return Configs::LoadHandle([state = shared] { ++state->released; });
}

template<typename Asset, typename Done>
void TestAssets::answer(const std::string& request, const std::string& name, Done done) {
    // Noted before the name is checked, so requests that answer none are recorded too.
    shared->requests.push_back(request);
    std::shared_ptr<Asset> asset;
    if (!isMissing(name)) {
        asset = std::make_shared<Asset>();
        asset->name = name;
    }
    // The lambda's captures are const, so the handle sits behind a shared_ptr to be movable when
    // the answer runs. A missing name gets a null asset but still a counting handle.
    MainThread::Post([done = std::move(done), asset, use = std::make_shared<Configs::LoadHandle>(handle())] {
        done(asset, std::move(*use));
    });
}

void TestAssets::LoadPicture(Configs::PictureKind kind, const std::string& name, PictureDone done) {
    answer<Sprite>(std::string(KindName(kind)) + ":" + name, name, std::move(done));
}

void TestAssets::LoadPathClip(const std::string& name, ClipDone done) {
    answer<AnimationClipAsset>("Clip:" + name, name, std::move(done));
}

void TestAssets::LoadPathTracker(const std::string& name, TemplateDone done) {
    answer<ViewTemplateAsset>("Tracker:" + name, name, std::move(done));
}

void TestAssets::DownloadPicture(const std::string& url, int maxSize, bool clip, PictureDone done) {
    shared->requests.push_back("Download:" + url + ":" + std::to_string(maxSize) + (clip ? ":clip" : ""));
    const bool isFailed = isMissing(url);
    Configs::Picture picture = isFailed ? nullptr : NamedPicture(url);
    // Unlike the loads above, a failed download hands over an empty handle, so it adds nothing to
    // the released count.
    auto use = std::make_shared<Configs::LoadHandle>(isFailed ? Configs::LoadHandle() : handle());
    MainThread::Post([done = std::move(done), picture, use] { done(picture, std::move(*use)); });
}

// Answers at once, without a note in the requests and without looking at the missing names.
Configs::Picture TestAssets::FindIcon(const std::string& name) { return NamedPicture(name); }
