#pragma once

#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"
#include "platform/ui/Color.h"
#include "ui/ItemObject.h"

class Button;
class IDataSet;
class Image;
class Text;

// One row of a unit list (course list, free-ride picker): the unit's name, drawn selected when its
// position is the one last announced by any unit row. Made by the list from its row template.
class UnitItem final : public ItemObject {
public:
    static constexpr const char* REAL_COURSE = "真人课程";
    // (index, loop, source) of the unit a row announced; the source lives as long as its list.
    static inline Event<int, bool, IDataSet*> onSelected;

    Ref<Button> button;
    Ref<Text> label;
    Color colorOff = Color::White();
    Color colorOn{0.09803922f, 0.13333334f, 0.1764706f, 1};
    Ref<Image> background;
    std::shared_ptr<const Sprite> normalOff;
    std::shared_ptr<const Sprite> normalOn;
    std::shared_ptr<const Sprite> realOff;
    std::shared_ptr<const Sprite> realOn;
    Ref<IDataSet> dataSet;
    int virtualIndex = -2;
    bool loop = false;
    int selectedIndex = 0;

    bool isOn() const { return virtualIndex == selectedIndex; }

    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void OnDefaultChanged(int index) override;
    void BindFields(ViewBinder& binder) override;
    void onClick();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void onAnySelected(int index, bool isLooping, IDataSet* source);
    void UpdateUI();

    bool hasHeard = false;         // an announcement reached the row since it was made
    SubscriptionSet subscriptions; // The unit rows' event, from creation to destruction.
};
