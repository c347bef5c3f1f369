#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"

class FinishRankItem;
class GameRole;
class ViewBinder;

// The finish list of the HUD: the first ten finishers, sliding in at each finish report and
// hiding again 10 s later unless the user has finished. Its rows are the FinishRankItem children
// of its template, in order.
class FinishRank final : public Component {
public:
    static constexpr int LISTED_PLACES = 10;
    static constexpr float SLIDE_SECONDS = 1;
    static constexpr float SHOWN_SECONDS = 10;

    const std::vector<Ref<FinishRankItem>>& Items() const { return itemList; }
    void BindFields(ViewBinder&) {} // the rows are its children

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void onRoleFinish(GameRole& rider);
    void AvtiveOff();

    std::vector<Ref<FinishRankItem>> itemList;
    float hiddenX = 0; // where the panel waits off the edge between finishes
    TimerId hideTimer;
    SubscriptionSet subscriptions;
};
