#include "screens/social/FriendMomentItem.h"

#include <algorithm>

#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/DynamicFormat.h"
#include "screens/social/FriendRows.h"
#include "screens/social/MomentSet.h"
#include "server/DataHandler.h"
#include "server/DateTicks.h"
#include "ui/IDataSet.h"
#include "ui/UITool.h"

namespace {

constexpr std::int64_t TICKS_PER_MINUTE = 600'000'000;

} // namespace

std::string FriendMomentItem::UpdateTime(const std::string& createdAt, std::int64_t nowTicks) {
    const std::int64_t created = DateTicks::Parse(createdAt).value_or(0);
    const double minutes = static_cast<double>(nowTicks - created) / static_cast<double>(TICKS_PER_MINUTE);
    const double hours = minutes / 60;
    const double days = hours / 24;
    if (hours < 1) {
        const auto whole = static_cast<std::int64_t>(minutes);
        return std::to_string(std::clamp<std::int64_t>(whole, 1, 59)) + "分钟前";
    }
    if (hours < 24)
        return std::to_string(static_cast<std::int64_t>(hours)) + "小时前";
    if (days < 30)
        return std::to_string(static_cast<std::int64_t>(days)) + "天前";
    if (days < 360)
        return std::to_string(static_cast<std::int64_t>(days) / 30) + "月前";
    return "1年前";
}

std::string FriendMomentItem::UpdateTime(const std::string& createdAt) {
    const DataHandler* hub = DataHandler::Instance();
    return UpdateTime(createdAt, hub ? hub->SeverTime() : DateTicks::LocalNow());
}

void FriendMomentItem::BindFields(ViewBinder& binder) {
    binder.Bind("txt_moment", txt_moment);
    binder.Bind("txt_hot", txt_hot);
    binder.Bind("txt_time", txt_time);
    binder.Bind("btn_like", btn_like);
    binder.Bind("go_icon1", go_icon1);
    binder.Bind("go_icon2", go_icon2);
    binder.Bind("txt_name", txt_name);
    binder.Bind("ima_title", ima_title);
}

void FriendMomentItem::Awake() {
    subscriptions.Add(MomentSet::onMomentLiked.Subscribe(
        [this](bool success, const std::string& message, const FriendMomentData& liked) {
            onMomentLiked(success, message, liked);
        }));
    UITool::AddButtonClickLisitener(btn_like.Get(), Guarded(this, &FriendMomentItem::onLike));
}

void FriendMomentItem::OnDestroy() { subscriptions.Clear(); }

void FriendMomentItem::UpdateItemInfo(int, int virtualIndex, bool loop, IDataSet* dataSet) {
    std::any item = dataSet ? dataSet->GetData(virtualIndex, loop) : std::any();
    const FriendMomentData* shown = std::any_cast<FriendMomentData>(&item);
    moment.reset();
    if (shown)
        moment = *shown;
    draw();
}

void FriendMomentItem::draw() {
    if (!moment)
        return;
    FriendRows::DrawLike(btn_like.Get(), go_icon1.Get(), go_icon2.Get(), txt_hot.Get(), !moment->Liked(),
                         moment->likeNum);
    if (Text* name = txt_name.Get())
        name->SetText(moment->nickName);
    if (Image* title = ima_title.Get())
        title->SetSprite(moment->TitleSprite());
    if (Text* text = txt_moment.Get())
        text->SetText(DynamicFormat::Format(*moment));
    if (Text* age = txt_time.Get())
        age->SetText(UpdateTime(moment->createdAt));
}

void FriendMomentItem::OnSizeChange() { FriendRows::FitRow(*this); }

void FriendMomentItem::onLike() {
    if (moment && !moment->Liked())
        OnLikeMoment.Raise(*moment);
}

void FriendMomentItem::onMomentLiked(bool success, const std::string& message, const FriendMomentData& liked) {
    if (!moment || moment->id != liked.id)
        return;
    if (!success) {
        FriendRows::Toast(message, REFUSAL_SECONDS);
        return;
    }
    moment->Update(liked);
    draw();
}
