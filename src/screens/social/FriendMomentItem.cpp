/*
 * Draws the author's name and title over what the base MomentItem draws, and words a moment's age.
 * The age is kept as fractional minutes, hours and days and cut to a whole number when it is
 * printed.
 */
#include "screens/social/FriendMomentItem.h"

#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/MomentSet.h"
#include "server/DataHandler.h"
#include "server/DateTicks.h"

namespace {

constexpr std::int64_t TICKS_PER_MINUTE = 600'000'000;

} // namespace

std::string FriendMomentItem::UpdateTime(const std::string& createdAt, std::int64_t nowTicks) {
    // A failed parse gives tick 0, so against a present-day clock the age ends as "1年前".
    const std::int64_t created = DateTicks::Parse(createdAt).value_or(0);
    const double minutes = static_cast<double>(nowTicks - created) / static_cast<double>(TICKS_PER_MINUTE);
    const double hours = minutes / 60;
    const double days = hours / 24;
    if (hours < 1) {
        // Twenty seconds give 0.33, cut to 0 and raised to 1; a creation time ahead of the clock
        // is negative and also reads 1.
        const auto whole = static_cast<std::int64_t>(minutes);
        return std::to_string(std::clamp<std::int64_t>(whole, 1, 59)) + "分钟前";
    }
    if (hours < 24)
        return std::to_string(static_cast<std::int64_t>(hours)) + "小时前";
    if (days < 30)
        return std::to_string(static_cast<std::int64_t>(days)) + "天前";
    // Whole days are divided as integers: 45.9 days give 45 / 30 = 1, and 359 give 11.
    if (days < 360)
        return std::to_string(static_cast<std::int64_t>(days) / 30) + "月前";
    return "1年前";
}

std::string FriendMomentItem::UpdateTime(const std::string& createdAt) {
    const DataHandler* hub = DataHandler::Instance();
    return UpdateTime(createdAt, hub ? hub->SeverTime() : DateTicks::LocalNow());
}

void FriendMomentItem::BindFields(ViewBinder& binder) {
    MomentItem::BindFields(binder);
    binder.Bind("txt_name", txt_name);
    binder.Bind("ima_title", ima_title);
}

void FriendMomentItem::Awake() { Wire(MomentSet::onMomentLiked); }

void FriendMomentItem::draw() {
    MomentItem::draw();
    if (!moment)
        return;
    if (Text* name = txt_name.Get())
        name->SetText(moment->nickName);
    if (Image* title = ima_title.Get())
        title->SetSprite(moment->TitleSprite());
}
