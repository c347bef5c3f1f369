/*
 * Keeps the rows of a unit list in step through one static event. A tap, a new default or a row's
 * Start can raise onSelected; each row subscribed in Awake stores the announced index and redraws
 * itself. UpdateItemInfo gives a row its position and source, and the row is on when that position
 * equals the stored index.
 */
#include "ui/UnitItem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ui/IDataSet.h"
#include "ui/UIViewRoot.h"

void UnitItem::BindFields(ViewBinder& binder) {
    binder.Bind("label", label);
    binder.Value("colorOff", colorOff);
    binder.Value("colorOn", colorOn);
    binder.Bind("background", background);
    binder.Value("normalOff", normalOff);
    binder.Value("normalOn", normalOn);
    binder.Value("realOff", realOff);
    binder.Value("realOn", realOn);
}

void UnitItem::Awake() {
    button = Ref<Button>(gameObject().GetComponent<Button>());
    // Wired at once: a row can be tapped from the frame it appears in.
    if (Button* own = button.Get()) {
        // Leaves the row's own handler as the only one, so a tap announces once.
        own->onClick.RemoveAllListeners();
        own->onClick.AddListener(Guarded(this, &UnitItem::onClick));
    }
    subscriptions.Add(onSelected.Subscribe(Guarded(this, &UnitItem::onAnySelected)));
}

// A new row has selectedIndex 0, so unless told otherwise the row at position 0 announces itself;
// an unassigned row, at -2, stays silent.
void UnitItem::Start() {
    // A row that heard an announcement since it was made was chosen already; announcing again
    // would undo what followed (a drawn coach, a download state).
    if (isOn() && !hasHeard)
        onSelected.Raise(virtualIndex, loop, dataSet.Get());
}

void UnitItem::OnDestroy() { subscriptions.Clear(); }

void UnitItem::onClick() {
    if (isOn())
        return;
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
    // The row does not mark itself here: it hears its own announcement in onAnySelected.
    onSelected.Raise(virtualIndex, loop, dataSet.Get());
}

void UnitItem::UpdateItemInfo(int actualIndex, int virtualIndexValue, bool isLooping, IDataSet* source) {
    static_cast<void>(actualIndex);
    virtualIndex = virtualIndexValue;
    loop = isLooping;
    dataSet = Ref<IDataSet>(source);
    UpdateUI();
}

void UnitItem::OnDefaultChanged(int index) {
    selectedIndex = index;
    UpdateUI();
    // Each row told of the default redraws, but only the one at that position announces it.
    if (index == virtualIndex)
        onSelected.Raise(virtualIndex, loop, dataSet.Get());
}

void UnitItem::onAnySelected(int index, bool isLooping, IDataSet* source) {
    static_cast<void>(isLooping);
    static_cast<void>(source);
    hasHeard = true;
    selectedIndex = index;
    UpdateUI();
}

void UnitItem::UpdateUI() {
    IDataSet* source = dataSet.Get();
    if (!source)
        return;
    const std::string name = source->GetName(virtualIndex, loop);
    if (Text* text = label.Get()) {
        text->SetText(name);
        text->SetColor(isOn() ? colorOn : colorOff);
    }
    const bool isReal = name == REAL_COURSE;
    if (Image* image = background.Get())
        image->SetSprite(isOn() ? (isReal ? realOn : normalOn) : (isReal ? realOff : normalOff));
}
