#pragma once

#include <memory>
#include <optional>

#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"
#include "server/FriendRecords.h"
#include "ui/ItemObject.h"

class Button;
class Image;
class Text;

// One friend request: the asking rider's profile with accept and refuse. Made by the request
// list from its row template.
class FriendApplicationItem final : public ItemObject {
public:
    static constexpr const char* SEARCH_TYPE = "来自昵称查找";

    Ref<Text> txt_hot;
    Ref<Text> txt_city;
    Ref<Text> txt_name;
    Ref<Text> txt_level;
    Ref<Text> txt_searchType;
    Ref<Image> img_head;
    Ref<Image> img_sex;
    Ref<Button> btn_ok;
    Ref<Button> btn_refuse;
    std::shared_ptr<const Sprite> spr_loading;
    std::optional<FriendData> friendData;

    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void OnSizeChange() override;
    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;

private:
    void answer(std::int32_t operate);
    void onHead(std::int64_t roleId, std::shared_ptr<const Sprite> picture);
};
