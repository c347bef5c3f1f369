#include "ui/UIScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "ui/ConfirmUI.h"
#include "ui/Guide.h"
#include "ui/Guide2.h"
#include "ui/HighlightMask.h"
#include "ui/ItemSelectH.h"
#include "ui/ItemSelectW.h"
#include "ui/LoadUI.h"
#include "ui/PromptWithIcon.h"
#include "ui/ScrollView.h"
#include "ui/ScrollViewAdapter.h"
#include "ui/StringSet.h"
#include "ui/UIView.h"

namespace UIScripts {

void Register() {
    ScriptRegistry::Register<UIView>("UIView");
    ScriptRegistry::Register<ConfirmUI>("ConfirmUI");
    ScriptRegistry::Register<LoadUI>("LoadUI");
    ScriptRegistry::Register<Prompt>("Prompt");
    ScriptRegistry::Register<PromptWithIcon>("PromptWithIcon");
    ScriptRegistry::Register<Guide>("Guide");
    ScriptRegistry::Register<Guide2>("Guide2");
    ScriptRegistry::Register<HighlightMask>("HighlightMask");
    ScriptRegistry::Register<ScrollView>("ScrollView");
    ScriptRegistry::Register<ScrollViewAdapter>("ScrollViewAdapter");
    ScriptRegistry::Register<StringSet>("StringSet");
    ScriptRegistry::Register<ItemSelectH>("ItemSelectH");
    ScriptRegistry::Register<ItemSelectW>("ItemSelectW");
}

} // namespace UIScripts
