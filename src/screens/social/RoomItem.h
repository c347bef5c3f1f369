#pragma once

#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/ItemObject.h"

class Button;
class IDataSet;
class Image;
struct Sprite;
class Text;
class ViewBinder;

// One entry of the team-room list: a friend's room with its owner, members, track and state, or
// the slot to create a room. A tap hands the entry to the screen through onRoomSelected.
class RoomItem final : public ItemObject {
public:
    static inline Event<int, bool, IDataSet*> onRoomSelected; // virtual index, loop, data source

    Ref<Button> room;
    Ref<Button> create;
    Ref<Image> miniMap;
    Ref<Text> roomName;
    Ref<Text> roleCount;
    Ref<Text> pathName;
    std::vector<Ref<Image>> difficult;
    std::shared_ptr<const Sprite> darkIcon;
    std::shared_ptr<const Sprite> lightIcon;
    Ref<Text> distance;
    Ref<Text> status;
    Ref<IDataSet> dataSet;
    int virtualIndex = -1;
    bool loop = false;

    void UpdateItemInfo(int actualIndex, int virtualIndexValue, bool isLooping, IDataSet* source) override;
    void OnSizeChange() override;
    void UpdateUI();
    void onClick();

    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    SubscriptionSet subscriptions;
};
