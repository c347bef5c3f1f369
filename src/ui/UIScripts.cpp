#include "ui/UIScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "ui/ConfirmUI.h"
#include "ui/Guide.h"
#include "ui/Guide2.h"
#include "ui/HighlightMask.h"
#include "ui/LoadUI.h"
#include "ui/PromptWithIcon.h"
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
}

} // namespace UIScripts
