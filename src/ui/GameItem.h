#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"
#include "ui/ItemObject.h"

class Button;
class ByteSize;
class IDataSet;
class Image;
class RectTransform;
class Slider;
class Text;
namespace Configs {
class GameConfig;
}

// One row of a course list: the route's name, minimap, stars, length or time, best grade,
// recommendation and lock, and the course video's download state. Made by the list.
class GameItem final : public ItemObject {
public:
    static inline Event<int, bool, IDataSet*> onSelected; // as UnitItem::onSelected

    Ref<RectTransform> frame;
    Ref<Button> button;
    Ref<Image> background;
    std::shared_ptr<const Sprite> normal;
    std::shared_ptr<const Sprite> selected;
    Ref<Text> txtName;
    Ref<Image> minimap;
    Ref<GameObject> difficulties; // its children are the star images, in order
    std::shared_ptr<const Sprite> darkIcon;
    std::shared_ptr<const Sprite> lightIcon;
    Ref<Text> txtLabel;
    Ref<Text> txtValue;
    Ref<Slider> progress;
    Ref<Text> txt_progress;
    Ref<GameObject> recommend;
    Ref<Image> comment;
    Ref<GameObject> locked;
    Ref<IDataSet> dataSet;
    int virtualIndex = -1;
    bool loop = false;
    int selectedIndex = -2;

    bool isOn() const { return virtualIndex == selectedIndex; }

    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void OnCreate() override;
    void BindFields(ViewBinder& binder) override;
    void onClick();
    void OnProgress(const std::string& file, std::uint64_t bytes, float fraction);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    const Configs::GameConfig* Game() const;
    void onAnySelected(int index, bool isLooping, IDataSet* source);
    void onMovieSize(std::string file, ByteSize movieSize);
    void UpdateUI();
    void ShowProgress(bool isShown, float value);
    bool IsRecommended(const Configs::GameConfig& game) const;

    bool hasHeard = false;         // an announcement reached the row since it was made
    SubscriptionSet subscriptions; // Row event and download notices, from creation to destruction.
};
