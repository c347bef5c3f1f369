#pragma once

#include <memory>

#include "platform/core/Ref.h"
#include "screens/ride/ProgressAnchor.h"

class GameRole;
class Image;
class ViewBinder;
struct Sprite;

// A rider's marker on the progress bar in races, copied by GameProgress from its template for
// each added rider: red while that rider is ahead of the observed rider, green otherwise; the
// observed rider's own marker shows no dot.
class ImageAnchor final : public ProgressAnchor {
public:
    Ref<Image> graphic;
    std::shared_ptr<const Sprite> redAnchor;
    std::shared_ptr<const Sprite> greenAnchor;

    void BindFields(ViewBinder& binder);
    void SetRole(GameRole& rider);
    GameRole* Role() const { return role.Get(); }
    // Whether the marker shows its rider ahead of the observed rider.
    bool IsAhead() const { return isAhead; }

protected:
    void UpdateUI() override;

private:
    Ref<GameRole> role;
    bool isAhead = false;
};
