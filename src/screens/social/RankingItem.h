#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/ui/Tween.h"
#include "ui/ItemObject.h"

class GameObject;
class Image;
struct Sprite;
class Text;
struct RankData;

// One row of the leaderboard, refilled by the list from RankSet by index; also the rider's own row
// above the list. A month or all-time row shows a rider (head, level, name, title, the value in the
// board's unit), a city row a city and its points; the rider's own row or city stands out.
class RankingItem final : public ItemObject {
public:
    static constexpr const char* NO_VALUE = "--";

    Ref<Image> img_head;
    Ref<GameObject> go_head;
    Ref<GameObject> img_ranking;
    Ref<Image> img_rank;
    Ref<Image> img_rankbg;
    Ref<Text> txt_rank;
    Ref<GameObject> go_noRank;
    Ref<Text> txt_level;
    Ref<Text> txt_name;
    Ref<Image> img_title;
    Ref<Text> txt_number;
    Ref<Text> txt_city;
    Ref<Image> img_cityBg;
    Ref<Image> img_PlayerBg;
    std::shared_ptr<const Sprite> PlayerSpr;
    std::shared_ptr<const Sprite> NpcSpr;

    void BindFields(ViewBinder& binder) override;
    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void UpdateView(const RankData* row, std::int32_t period, std::int32_t kind, bool isOwn);
    void SetDefault(std::int32_t period, std::int32_t kind);
    void UpdateRank(int place);
    void OnSizeChange() override;

    // The value in the board's unit: "{0}卡", "{0:0.0}小时", "{0:0.00}公里"; none for another kind.
    static std::optional<std::string> ValueText(std::int32_t kind, double value);

protected:
    void OnDestroy() override;

private:
    void showCity(std::int64_t cityId);
    void showRider(bool isShown);
    void showHead(const std::shared_ptr<const Sprite>& picture);
    void onRowHead(std::weak_ptr<RankData> row);
    void onOwnHead(const std::shared_ptr<const Sprite>& picture);

    std::shared_ptr<RankData> shownRow; // the row whose head is loading; a refill replaces it
    Tween scaleIn;
};
