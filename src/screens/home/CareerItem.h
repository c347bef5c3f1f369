#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"
#include "server/MatchRecords.h"
#include "server/SmallConfigs.h"
#include "ui/ItemObject.h"

class Button;
class GameObject;
class Image;
class RectTransform;
class Text;

// One position of the career ladder: the start node at position 0, else a rung's node with its
// connectors, its reward badge and the claim button. Made and reused by the ladder's list.
class CareerItem final : public ItemObject {
public:
    Ref<GameObject> go_leftLine;
    Ref<GameObject> go_leftLineDot;
    Ref<GameObject> go_rightLine;
    Ref<GameObject> go_rightLineDot;
    Ref<GameObject> go_bottomLine;
    Ref<GameObject> go_bottomLineLong;
    Ref<RectTransform> trans_reward;
    Ref<GameObject> go_cloth;
    Ref<GameObject> go_bike;
    Ref<Image> img_clothIcon;
    Ref<Image> img_bikeIcon;
    Ref<GameObject> go_lock;
    Ref<GameObject> go_unlock;
    Ref<GameObject> go_get;
    Ref<GameObject> go_levelLock;
    Ref<GameObject> go_levelUnlock;
    Ref<Image> go_levelUnlockAnimation;
    Ref<Text> txt_level;
    Ref<Text> txt_name;
    Ref<Button> btn_get;

    Vector2 pos_bottom{0, -157};
    Vector2 pos_top{0, -25};
    Configs::CareerConfig config;
    CareerData data;

    void BindFields(ViewBinder& binder) override;
    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    // The list position shown: 0 the start node, i the rung i - 1 of the ladder.
    int Position() const { return position; }
    void onGet();
    // The claim's answer for the rung of that level and item.
    void callback(std::int32_t level, std::int32_t mark, bool success, const std::string& message);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The rider's entry of the rung, matched by item id; a rung the server does not list is
    // shown from the table alone, unclaimed.
    static CareerData entryOf(const Configs::CareerConfig& rung);
    void claim(std::int32_t level, std::int32_t mark);
    void showState();
    void SetAniImage(const std::shared_ptr<const Sprite>& frame);

    int position = -1; // the list position shown
    Subscription animation;
};
