/*
 * Dresses rider figures when a GameRole asks for it. Requests that come before the skeletons are
 * ready wait in a queue, which onSkeletons() empties in order of arrival; later ones are built at
 * once. All of them end in build(), which adds the skin to the figure.
 */
#include "ride/RiderFigureBuilder.h"

#include <string>

#include "platform/core/GameObject.h"
#include "ride/GameRole.h"
#include "ride/RoleSkin.h"
#include "server/ConfigManager.h"
#include "server/EquipConfig.h"

namespace {

constexpr int MALE_SUIT = 5; // the clothing category that dresses the male skeleton

bool IsMaleSuit(std::int64_t clothId) {
    ConfigManager* configs = ConfigManager::Instance();
    const Configs::EquipConfig* cloth = configs ? configs->getEquipConfig(std::to_string(clothId)) : nullptr;
    // Clothing with no configuration counts as not male, so the figure gets the other skeleton.
    return cloth && cloth->category == MALE_SUIT;
}

} // namespace

void RiderFigureBuilder::Awake() {
    subscriptions.Add(
        GameRole::onBuildFigure.Subscribe([this](GameRole& rider, GameObject& figure, bool shareResource) {
            onBuildFigure(rider, figure, shareResource);
        }));
    skeletons.Start(*this, [this] { onSkeletons(); });
}

void RiderFigureBuilder::OnDestroy() {
    subscriptions.Clear();
    waiting.clear();
    skeletons.Release();
}

void RiderFigureBuilder::onBuildFigure(GameRole& rider, GameObject& figure, bool shareResource) {
    // Queued entries hold Refs because the rider or figure may be gone before the skeletons
    // arrive.
    if (skeletons.IsReady())
        build(rider, figure, shareResource);
    else
        waiting.push_back({Ref<GameRole>(&rider), Ref<GameObject>(&figure), shareResource});
}

void RiderFigureBuilder::onSkeletons() {
    // Moved out first, so a request made while building cannot change the list being walked.
    std::vector<Waiting> ready = std::move(waiting);
    waiting.clear();
    for (const Waiting& entry : ready)
        if (GameRole* rider = entry.rider.Get(); rider && entry.figure)
            build(*rider, *entry.figure, entry.shareResource);
}

void RiderFigureBuilder::build(GameRole& rider, GameObject& figure, bool shareResource) const {
    RoleSkin& skin = figure.AddComponent<RoleSkin>();
    // Both skeletons are handed over before SetBone() chooses between them, and the rider receives
    // the skin before its suit is requested.
    skin.bone_male = skeletons.Male();
    skin.bone_female = skeletons.Female();
    skin.SetType(RoleSkin::AnimationType::Ride);
    skin.SetBone(IsMaleSuit(rider.clothId));
    rider.FigureBuilt(skin);
    skin.SetSuit(shareResource, nullptr, {std::to_string(rider.clothId), std::to_string(rider.bikeId)});
}
