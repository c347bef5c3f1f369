/*
 * Ties the class names written in view templates to the component types created for them. Most
 * entries need only a type and a name, but "VirticalText" is given its own creation function and
 * borrows the field binding of "Text". That makes the order matter: "Text" must be in the registry
 * before Register() runs, or "VirticalText" is left out without a message.
 */
#include "ui/UIScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "ui/AlphaGroup.h"
#include "ui/Banner.h"
#include "ui/BannerAd.h"
#include "ui/BannerDot.h"
#include "ui/ButtonEffects.h"
#include "ui/CitySet.h"
#include "ui/ConfirmUI.h"
#include "ui/DeviceStatus.h"
#include "ui/Gradient.h"
#include "ui/Guide.h"
#include "ui/Guide2.h"
#include "ui/HighlightMask.h"
#include "ui/HomeUIScale.h"
#include "ui/ItemSelectH.h"
#include "ui/ItemSelectW.h"
#include "ui/LoadUI.h"
#include "ui/MyVerticalScroll.h"
#include "ui/PerspectiveCanvasScaler.h"
#include "ui/PromptWithIcon.h"
#include "ui/RangeSet.h"
#include "ui/ScrollItem.h"
#include "ui/ScrollView.h"
#include "ui/ScrollViewAdapter.h"
#include "ui/StringSet.h"
#include "ui/UI2dAnimation.h"
#include "ui/UIMatchWithWidthAlways.h"
#include "ui/UIView.h"
#include "ui/VirticalText.h"

namespace UIScripts {

// A new component type needs its header above and a line here. The string is the key and does not
// follow the C++ name, so when a class is renamed, either keep its string or change the templates
// that use it.
void Register() {
    ScriptRegistry::Register<UIView>("UIView");
    ScriptRegistry::Register<ConfirmUI>("ConfirmUI");
    ScriptRegistry::Register<LoadUI>("LoadUI");
    // No header named after Prompt is included above; the type comes in through one of the others,
    // so take care when removing includes.
    ScriptRegistry::Register<Prompt>("Prompt");
    ScriptRegistry::Register<PromptWithIcon>("PromptWithIcon");
    ScriptRegistry::Register<Guide>("Guide");
    ScriptRegistry::Register<Guide2>("Guide2");
    ScriptRegistry::Register<HighlightMask>("HighlightMask");
    ScriptRegistry::Register<ScrollView>("ScrollView");
    ScriptRegistry::Register<ScrollViewAdapter>("ScrollViewAdapter");
    ScriptRegistry::Register<StringSet>("StringSet");
    ScriptRegistry::Register<RangeSet>("RangeSet");
    ScriptRegistry::Register<CitySet>("CitySet");
    ScriptRegistry::Register<ItemSelectH>("ItemSelectH");
    ScriptRegistry::Register<ItemSelectW>("ItemSelectW");
    ScriptRegistry::Register<MyVerticalScroll>("MyVerticalScroll");
    ScriptRegistry::Register<ScrollItem>("ScrollItem");
    ScriptRegistry::Register<Banner>("Banner");
    ScriptRegistry::Register<BannerAd>("BannerAd");
    ScriptRegistry::Register<BannerDot>("BannerDot");
    ScriptRegistry::Register<UI2dAnimation>("UI2dAnimation");
    ScriptRegistry::Register<UIScale>("UIScale");
    ScriptRegistry::Register<HomeUIScale>("HomeUIScale");
    ScriptRegistry::Register<Gradient>("Gradient");
    ScriptRegistry::Register<AlphaGroup>("AlphaGroup");
    ScriptRegistry::Register<DeviceStatus>("DeviceStatus");
    ScriptRegistry::Register<ButtonEffects>("ButtonEffects");
    ScriptRegistry::Register<PerspectiveCanvasScaler>("PerspectiveCanvasScaler");
    // The key leaves out the namespace. The base class UIMatch::UIMatch gets no entry here; only
    // the two classes that do the scaling have one.
    ScriptRegistry::Register<UIMatch::UIMatchWithWidth>("UIMatchWithWidth");
    ScriptRegistry::Register<UIMatch::UIMatchWithWidthAlways>("UIMatchWithWidthAlways");
    // A column label reads the same template values as a label.
    if (const ScriptRegistry::Entry* text = ScriptRegistry::Find("Text"))
        ScriptRegistry::Register(
            "VirticalText", [](GameObject& object) -> Component& { return object.AddComponent<VirticalText>(); },
            text->bind);
}

} // namespace UIScripts
