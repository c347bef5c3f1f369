#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

class GameObject;
class Image;
class Text;
class ViewTemplate;

// A choice among options. A tap opens the list over everything on its canvas, with a blocker
// behind it that closes the list; a tap on an item chooses it.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<const Sprite> image;
    };

    static constexpr float ITEM_HEIGHT = 60;
    static constexpr const char* LIST_NAME = "Dropdown List";
    static constexpr const char* BLOCKER_NAME = "Blocker";

    Ref<Text> captionText;
    Ref<Image> captionImage;
    // The rows of the open list are made from this node tree when given, its script included;
    // itemText and itemImage are the paths of the option's text and picture inside a row. The
    // rows stack top down, an inactive row taking no room. Without it the rows are plain.
    std::shared_ptr<const ViewTemplate> itemTemplate;
    std::string itemText;
    std::string itemImage;
    UIEvent<int> onValueChanged;

    const std::vector<OptionData>& options() const { return choices; }
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(std::vector<OptionData> added);
    void ClearOptions();

    int value() const { return selected; }
    // Clamped to the options; listeners run when it changes.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void RefreshShownValue();

    bool IsExpanded() const { return static_cast<bool>(list); }
    void Show();
    void Hide();
    // The open list, or none.
    GameObject* List() const { return list.Get(); }
    // The drop-down whose open list holds the object, or none.
    static Dropdown* OfItem(const GameObject& item);

    void OnPointerClick(PointerEventData& data) override;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(int index, bool notify);
    GameObject& MakeItem(GameObject& panel, int index);
    GameObject* MakeItemFromTemplate(GameObject& panel, int index);

    std::vector<OptionData> choices;
    int selected = 0;
    Ref<GameObject> list;
    Ref<GameObject> blocker;
};
