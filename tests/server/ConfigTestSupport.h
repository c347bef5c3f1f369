#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/ConfigManager.h"

// The shipped configuration fixtures of the stand-in servers.
std::filesystem::path ConfigFixtures();
std::string ReadConfigFixture(const std::string& name);
// A game-server reply carrying the payload.
std::string Envelope(const std::string& payload, bool success = true, const std::string& message = "success");
// A fixture with the stand-in's resource-root mark replaced by root.
std::string WithRoot(std::string text, const std::string& root);

// Feeds every shipped table to the store as its replies would (adverts and hardware list left out).
void StoreFixtureTables(ConfigManager& store);

// An asset source that answers in the next frame as a resource facade with every asset present
// would, except the names and addresses listed as missing; it records what was asked and how
// many uses were given back.
class TestAssets final : public Configs::ConfigAssets {
public:
    struct Shared {
        std::vector<std::string> requests; // "Minimap:Route_Lake", "Download:url", ...
        std::vector<std::string> missing;  // names and addresses that answer none
        int released = 0;
        int releasedUnused = 0;
    };

    explicit TestAssets(std::shared_ptr<Shared> state) : shared(std::move(state)) {}

    void LoadPicture(Configs::PictureKind kind, const std::string& name, PictureDone done) override;
    void LoadPathClip(const std::string& name, ClipDone done) override;
    void LoadPathTracker(const std::string& name, TemplateDone done) override;
    void DownloadPicture(const std::string& url, int maxSize, bool clip, PictureDone done) override;
    Configs::Picture FindIcon(const std::string& name) override;
    void ReleaseUnused() override { ++shared->releasedUnused; }

private:
    template<typename Asset, typename Done> void answer(const std::string& request, const std::string& name, Done done);
    bool isMissing(const std::string& name) const;
    Configs::LoadHandle handle();

    std::shared_ptr<Shared> shared;
};
