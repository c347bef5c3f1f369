/*
 * Ties script names to the component classes of the ride screens, so that the registry can find a
 * class by its name. The list takes in whole screens, the small readouts placed on them and the
 * row or marker scripts used on copied templates. It holds no state and creates no component
 * itself; a new script of these screens needs its include above and its entry in Register.
 */
#include "screens/ride/RideScreenScripts.h"

#include "platform/ui/ScriptRegistry.h"
#include "screens/ride/BodyInfo.h"
#include "screens/ride/BulletItem.h"
#include "screens/ride/BulletUI.h"
#include "screens/ride/CadenceUI.h"
#include "screens/ride/ChampionResultUI.h"
#include "screens/ride/CourseCadence.h"
#include "screens/ride/CourseDegree.h"
#include "screens/ride/CourseResultUI.h"
#include "screens/ride/FTPResultUI.h"
#include "screens/ride/FTPWatt.h"
#include "screens/ride/FinishRank.h"
#include "screens/ride/FinishRankItem.h"
#include "screens/ride/FriendPkResultUI.h"
#include "screens/ride/GameExitUI.h"
#include "screens/ride/GamePauseUI.h"
#include "screens/ride/GameProgress.h"
#include "screens/ride/GameRank.h"
#include "screens/ride/GameRankItem.h"
#include "screens/ride/GameUI.h"
#include "screens/ride/GradeResultUI.h"
#include "screens/ride/ImageAnchor.h"
#include "screens/ride/LabelAnchor.h"
#include "screens/ride/Minimap.h"
#include "screens/ride/MinimapActor.h"
#include "screens/ride/PercentItem.h"
#include "screens/ride/PilotUI.h"
#include "screens/ride/ResultRankItem.h"
#include "screens/ride/Rider.h"
#include "screens/ride/RidingPointLabel.h"
#include "screens/ride/TeamPKResultUI.h"
#include "screens/ride/TeamPkResultItem.h"
#include "screens/ride/TimeLabel.h"
#include "screens/ride/TrainingResultUI.h"
#include "screens/ride/Trajectory.h"

namespace RideScreenScripts {

// Has to run before a view that uses these names is built.
void Register() {
    // The name is a literal of its own, so renaming a class leaves it unchanged; the two must be
    // kept in step by hand.
    ScriptRegistry::Register<GameUI>("GameUI");
    ScriptRegistry::Register<BulletUI>("BulletUI");
    ScriptRegistry::Register<Trajectory>("Trajectory");
    ScriptRegistry::Register<BulletItem>("BulletItem");
    ScriptRegistry::Register<GamePauseUI>("GamePauseUI");
    ScriptRegistry::Register<GameExitUI>("GameExitUI");
    ScriptRegistry::Register<TimeLabel>("TimeLabel");
    ScriptRegistry::Register<BodyInfo>("BodyInfo");
    ScriptRegistry::Register<CadenceUI>("CadenceUI");
    ScriptRegistry::Register<CourseCadence>("CourseCadence");
    ScriptRegistry::Register<CourseDegree>("CourseDegree");
    ScriptRegistry::Register<FTPWatt>("FTPWatt");
    ScriptRegistry::Register<RidingPointLabel>("RidingPointLabel");
    ScriptRegistry::Register<GameRank>("GameRank");
    ScriptRegistry::Register<GameRankItem>("GameRankItem");
    ScriptRegistry::Register<GameProgress>("GameProgress");
    ScriptRegistry::Register<PilotUI>("PilotUI");
    ScriptRegistry::Register<TrainingResultUI>("TrainingResultUI");
    ScriptRegistry::Register<CourseResultUI>("CourseResultUI");
    // A script for template copies needs an entry just as a full screen does.
    ScriptRegistry::Register<PercentItem>("PercentItem");
    ScriptRegistry::Register<FTPResultUI>("FTPResultUI");
    ScriptRegistry::Register<GradeResultUI>("GradeResultUI");
    ScriptRegistry::Register<ResultRankItem>("ResultRankItem");
    ScriptRegistry::Register<ChampionResultUI>("ChampionResultUI");
    ScriptRegistry::Register<FriendPkResultUI>("FriendPkResultUI");
    // The next two names differ in case, "TeamPK" and "TeamPk", and each follows its class
    // exactly.
    ScriptRegistry::Register<TeamPKResultUI>("TeamPKResultUI");
    ScriptRegistry::Register<TeamPkResultItem>("TeamPkResultItem");
    // The shared base ProgressAnchor has no entry: its UpdateUI is pure virtual, so it cannot be
    // created by itself.
    ScriptRegistry::Register<ImageAnchor>("ImageAnchor");
    ScriptRegistry::Register<LabelAnchor>("LabelAnchor");
    ScriptRegistry::Register<FinishRank>("FinishRank");
    ScriptRegistry::Register<FinishRankItem>("FinishRankItem");
    ScriptRegistry::Register<Rider>("Rider");
    ScriptRegistry::Register<Minimap>("Minimap");
    ScriptRegistry::Register<MinimapActor>("MinimapActor");
}

} // namespace RideScreenScripts
