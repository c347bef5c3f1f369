#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"
#include "server/FriendRecords.h"
#include "ui/InnerUITemplate.h"

class ConfirmUI;
class Image;
class Text;

// The small screen over the friends screen for one friend ("LobbyUI" "FriendManageUI"): the
// friend's detail page, or the deletion after a confirmation. Opened by a friend row.
class FriendManageUI final : public InnerUITemplate {
public:
    static constexpr const char* KEEP_TEXT = "再想想";
    static constexpr const char* DELETE_TEXT = "删除";

    static inline Event<const FriendData&> OnDetail;
    static inline Event<std::int64_t> OnDelete; // role id

    Ref<Button> btn_detail;
    Ref<Button> btn_delete;
    Ref<Image> img_head;
    Ref<Text> txt_name;
    std::shared_ptr<const Sprite> spr_loading;
    std::optional<FriendData> friendData;

    void SetFriend(const FriendData& shown);

    bool beforePopInvite() override { return false; }
    UIViewPath defaultPreUI() const override { return UIPath::FriendUI; }
    void onBack() override;
    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;

private:
    void onDetail();
    void onDelete();
    void onConfirmShown(ConfirmUI* dialog);
    void onHead(std::int64_t roleId, std::shared_ptr<const Sprite> picture);
};
