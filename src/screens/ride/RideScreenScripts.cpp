#include "screens/ride/RideScreenScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "screens/ride/CourseResultUI.h"
#include "screens/ride/FTPResultUI.h"
#include "screens/ride/GameUI.h"
#include "screens/ride/GradeResultUI.h"
#include "screens/ride/PercentItem.h"
#include "screens/ride/PilotUI.h"
#include "screens/ride/ResultRankItem.h"
#include "screens/ride/TrainingResultUI.h"

namespace RideScreenScripts {

void Register() {
    ScriptRegistry::Register<GameUI>("GameUI");
    ScriptRegistry::Register<PilotUI>("PilotUI");
    ScriptRegistry::Register<TrainingResultUI>("TrainingResultUI");
    ScriptRegistry::Register<CourseResultUI>("CourseResultUI");
    ScriptRegistry::Register<PercentItem>("PercentItem");
    ScriptRegistry::Register<FTPResultUI>("FTPResultUI");
    ScriptRegistry::Register<GradeResultUI>("GradeResultUI");
    ScriptRegistry::Register<ResultRankItem>("ResultRankItem");
}

} // namespace RideScreenScripts
