#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class BulletItem;
class ViewBinder;
class ViewTemplate;

// One lane of the scrolling comments: a pool of labels made from its label template and the rule
// that keeps a comment from catching up with the one before it. A child of the comment overlay.
class Trajectory final : public Component {
public:
    static constexpr int POOL_START = 3;
    static constexpr float MIN_GAP = 0.2f; // seconds added to the travel rule, drawn up to MAX_GAP
    static constexpr float MAX_GAP = 0.7f;

    std::shared_ptr<const ViewTemplate> bulletItem;
    float spaceTime = 6; // seconds: the least travel time, and the gap term of the rule

    float width = 0;
    float lastSpeed = 0;
    std::vector<Ref<BulletItem>> bulletItems; // free
    std::vector<Ref<BulletItem>> usingItems;  // in flight
    std::function<void()> onClear;

    // Reads the lane's width, keeps the callback and makes the first labels.
    void Init(std::function<void()> clear);
    // False when no label could be made for it.
    bool Fire(const std::string& text);
    void Pause();
    void Resume();
    int UsingItemCount() const { return static_cast<int>(usingItems.size()); }
    void BindFields(ViewBinder& binder);

private:
    BulletItem* makeItem();
    void onLanded(const Ref<BulletItem>& item);
};
