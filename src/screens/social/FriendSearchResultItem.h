#pragma once

#include <memory>
#include <optional>

#include "loading/ILoadTask.h"
#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"
#include "platform/ui/Color.h"
#include "server/FriendRecords.h"
#include "ui/ItemObject.h"

class Button;
class Image;
class Text;

// One rider found by the friend search, with the button that sends a friend request. Made by
// the result list from its row template; it draws the data hub's search result at its index.
class FriendSearchResultItem final : public ItemObject {
public:
    static constexpr const char* SEARCH_TYPE = "来自昵称查找";
    static constexpr const char* SEND_TEXT = "好友申请";
    static constexpr const char* SENT_TEXT = "已申请";
    static constexpr const char* SENT_TOAST = "好友申请已发送";
    static constexpr const char* SENT_ICON = "img_friend_gou";
    static constexpr float TOAST_SECONDS = 0.8f;

    Ref<Image> img_head;
    Ref<Image> img_sex;
    Ref<Text> txt_hot;
    Ref<Text> txt_city;
    Ref<Text> txt_name;
    Ref<Text> txt_level;
    Ref<Text> txt_searchType;
    Ref<Text> txt_send;
    Ref<Button> btn_send;
    std::shared_ptr<const Sprite> spr_loading;
    Color disableColor = Color::Grey();
    int virtualIndex = -1;

    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void OnSizeChange() override;
    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;

private:
    // The found rider this row shows, none outside the hub's current result.
    const UserDataByName* shown() const;
    void draw();
    void onSend();
    void onSent(bool success, const std::string& message, std::int64_t code);
    void onSentIcon(std::shared_ptr<const Sprite> icon, LoadTaskHandle task);
    void onHead(std::int64_t roleId, std::shared_ptr<const Sprite> picture);

    std::optional<UserDataByName> rider; // the found rider drawn last
    LoadTaskHandle iconTask;
};
