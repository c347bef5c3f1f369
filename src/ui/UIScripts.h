#pragma once

// Registers the script classes of this subsystem with the template registry, under their class
// names: the screens' "UIView", "ConfirmUI", "LoadUI", "Prompt", "PromptWithIcon", "Guide",
// "Guide2", "HighlightMask"; the lists' "ScrollView", "ScrollViewAdapter", "StringSet",
// "ItemSelectH", "ItemSelectW", "MyVerticalScroll", "ScrollItem"; the common widgets "Banner",
// "BannerAd", "BannerDot", "UI2dAnimation", "UIScale", "HomeUIScale", "Gradient", "AlphaGroup",
// "DeviceStatus", "ButtonEffects", "PerspectiveCanvasScaler", "UIMatchWithWidth", "UIMatchWithWidthAlways" and
// "VirticalText". The screen root does it when it is made; calling it again does nothing new.
namespace UIScripts {

void Register();

} // namespace UIScripts
