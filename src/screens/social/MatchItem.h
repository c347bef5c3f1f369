#pragma once

#include <memory>

#include "platform/core/Ref.h"
#include "platform/ui/Tween.h"
#include "ui/ItemObject.h"

class GameObject;
class Image;
struct Sprite;
class Text;
struct Champion;
struct ChampionRank;

// One row of the champion ranking, refilled by the list from MatchSet by index; also the rider's
// own row above the list, filled from the ranking's own place and time.
class MatchItem final : public ItemObject {
public:
    static constexpr float NARROW_WIDTH = 1080;

    Ref<GameObject> noRank;
    Ref<Text> txtRank;
    Ref<Image> imgRank;
    Ref<Image> imgRankbg;
    Ref<Image> imgHead;
    Ref<Image> imgTitle;
    Ref<Text> txtName;
    Ref<Text> txtLevel;
    Ref<Text> txtTime;

    void BindFields(ViewBinder& binder) override;
    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void UpdateView(const Champion* row);
    void UpdatePlayerView(const ChampionRank& ranking);
    void UpdateRank(int place);
    void OnSizeChange() override;
    void Animation();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void showHead(const std::shared_ptr<const Sprite>& picture);
    void onRowHead(std::weak_ptr<Champion> row);
    void onOwnHead(const std::shared_ptr<const Sprite>& picture);

    std::shared_ptr<Champion> shownRow; // the row whose head is loading; a refill replaces it
    Tween scaleIn;
};
