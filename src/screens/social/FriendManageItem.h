#pragma once

#include <memory>
#include <optional>

#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"
#include "server/FriendRecords.h"
#include "ui/ItemObject.h"

class Button;
class GameObject;
class Image;
class Text;

// One friend of the friend list: profile, likes, title and the new-friend dot; a tap opens the
// management screen for that friend. Made by the list from its row template.
class FriendManageItem final : public ItemObject {
public:
    Ref<Text> txt_city;
    Ref<Text> txt_name;
    Ref<Text> txt_level;
    Ref<Text> txt_hot;
    Ref<Image> img_sex;
    Ref<Image> img_head;
    Ref<Image> img_title;
    Ref<Button> btn_manage;
    Ref<GameObject> itemDot;
    std::shared_ptr<const Sprite> spr_loading;
    std::optional<FriendData> friendData; // the friend shown; none on an empty row

    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void OnSizeChange() override;
    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;

private:
    void onManage();
    void onHead(std::int64_t roleId, std::shared_ptr<const Sprite> picture);
};
