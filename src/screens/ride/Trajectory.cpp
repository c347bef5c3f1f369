/*
 * Sends text labels across one lane and reuses them. Fire moves a label from bulletItems to
 * usingItems and onLanded moves it back, calling Init's callback whenever the lane has emptied.
 * Init has to come before Fire, since it reads the width from which travel and speed are worked
 * out.
 */
#include "screens/ride/Trajectory.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "screens/ride/BulletItem.h"

void Trajectory::BindFields(ViewBinder& binder) {
    binder.Value("bulletItem", bulletItem);
    binder.Value("spaceTime", spaceTime);
}

void Trajectory::Init(std::function<void()> clear) {
    // The class reads the width only here. If makeItem fails below, the pool starts with fewer
    // than three labels and Fire tries to make one on demand.
    if (const RectTransform* rect = gameObject().GetComponent<RectTransform>())
        width = rect->rect().width;
    onClear = std::move(clear);
    for (int made = 0; made < POOL_START; ++made)
        if (BulletItem* item = makeItem())
            bulletItems.emplace_back(item);
}

BulletItem* Trajectory::makeItem() {
    if (!bulletItem)
        return nullptr;
    Result<GameObject*> made = ViewInstantiator::Instantiate(*bulletItem, &gameObject());
    if (!made)
        return nullptr; // the reason is logged there
    BulletItem* item = (*made)->GetComponent<BulletItem>();
    if (!item) {
        Log::Error("lane {}: the label template has no BulletItem", gameObject().name());
        return nullptr;
    }
    // A new label is parked like a landed one, so Fire gets both in the same state.
    item->Park();
    return item;
}

bool Trajectory::Fire(const std::string& text) {
    if (lastSpeed <= 0.1f)
        lastSpeed = width / spaceTime;
    const float speed = width / (width / lastSpeed - spaceTime + Random::Range(MIN_GAP, MAX_GAP));
    const float travel = std::max(spaceTime, width / speed);
    // References whose label is gone are dropped first, so that back() yields a live one.
    std::erase_if(bulletItems, [](const Ref<BulletItem>& item) { return !item; });
    Ref<BulletItem> item;
    if (!bulletItems.empty()) {
        item = bulletItems.back();
        bulletItems.pop_back();
    } else if (BulletItem* made = makeItem()) {
        item = Ref<BulletItem>(made);
    } else {
        return false;
    }
    // Listed before Init receives the landing callback, so that onLanded finds the label in
    // usingItems whenever it runs.
    usingItems.push_back(item);
    item->Init(text, travel, width, Guarded(this, &Trajectory::onLanded, item));
    lastSpeed = speed;
    return true;
}

void Trajectory::onLanded(const Ref<BulletItem>& item) {
    BulletItem* landed = item.Get();
    if (!landed) {
        Log::Error("Trajectory`s item is NULL");
        return;
    }
    landed->Park();
    std::erase_if(usingItems, [landed](const Ref<BulletItem>& each) { return each.Get() == landed; });
    // The label is back in the pool before onClear runs, so a callback that fires a new text can
    // reuse it.
    bulletItems.push_back(item);
    if (usingItems.empty() && onClear)
        onClear();
}

void Trajectory::Pause() {
    for (const Ref<BulletItem>& item : usingItems)
        if (BulletItem* live = item.Get())
            live->Pause();
}

void Trajectory::Resume() {
    for (const Ref<BulletItem>& item : usingItems)
        if (BulletItem* live = item.Get())
            live->Resume();
}
