/*
 * Shows one moment and carries its like to the answer. A derived row passes its page's answer
 * event to Wire and supplies like(), while this class keeps its own copy of the moment and draws
 * from it. A tap only sends the request; the row changes when the answer comes back.
 */
#include "screens/social/MomentItem.h"

#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/DynamicFormat.h"
#include "screens/social/FriendMomentItem.h"
#include "screens/social/FriendRows.h"
#include "ui/IDataSet.h"
#include "ui/UITool.h"

void MomentItem::BindFields(ViewBinder& binder) {
    binder.Bind("txt_moment", txt_moment);
    binder.Bind("txt_hot", txt_hot);
    binder.Bind("txt_time", txt_time);
    binder.Bind("btn_like", btn_like);
    binder.Bind("go_icon1", go_icon1);
    binder.Bind("go_icon2", go_icon2);
}

void MomentItem::Wire(Event<bool, const std::string&, const FriendMomentData&>& likeAnswers) {
    subscriptions.Add(
        likeAnswers.Subscribe([this](bool success, const std::string& message, const FriendMomentData& liked) {
            onMomentLiked(success, message, liked);
        }));
    UITool::AddButtonClickLisitener(btn_like.Get(), Guarded(this, &MomentItem::onLike));
}

void MomentItem::OnDestroy() { subscriptions.Clear(); }

void MomentItem::UpdateItemInfo(int, int virtualIndex, bool loop, IDataSet* dataSet) {
    std::any item = dataSet ? dataSet->GetData(virtualIndex, loop) : std::any();
    const FriendMomentData* shown = std::any_cast<FriendMomentData>(&item);
    // Cleared first, so an item that is no moment leaves the row without one: taps and answers are
    // then ignored, and draw leaves the old texts in place.
    moment.reset();
    if (shown)
        moment = *shown;
    draw();
}

void MomentItem::draw() {
    if (!moment)
        return;
    FriendRows::DrawLike(btn_like.Get(), go_icon1.Get(), go_icon2.Get(), txt_hot.Get(), canLike(), moment->likeNum);
    if (Text* text = txt_moment.Get())
        text->SetText(DynamicFormat::Format(*moment));
    if (Text* age = txt_time.Get())
        age->SetText(FriendMomentItem::UpdateTime(moment->createdAt));
}

void MomentItem::OnSizeChange() { FriendRows::FitRow(*this); }

void MomentItem::onLike() {
    // A moment already liked is not sent again.
    if (moment && !moment->Liked())
        like(*moment);
}

void MomentItem::onMomentLiked(bool success, const std::string& message, const FriendMomentData& liked) {
    // Each row hears all answers of the shared event, so the id picks out the one concerned. A row
    // refilled with another moment in the meantime ignores the answer.
    if (!moment || moment->id != liked.id)
        return;
    // A refusal only shows the message; the stored moment and its count stay as they were.
    if (!success) {
        FriendRows::Toast(message, REFUSAL_SECONDS);
        return;
    }
    // The copy is updated before drawing because both the count and canLike are read from the
    // row's current state.
    moment->Update(liked);
    draw();
}
