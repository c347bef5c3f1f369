/*
 * Hooks the UI pass to the current engine's tween event, once per engine, and runs its steps in a
 * fixed order. Ensure returns early while the marker held by the subscribed callback is still
 * alive.
 */
#include "platform/ui/UiFrame.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/Tween.h"

namespace {

// Expires when the engine whose tween hook holds it goes away.
std::weak_ptr<int>& EngineMarker() {
    static std::weak_ptr<int> marker;
    return marker;
}

Subscription& Hook() {
    static Subscription hook;
    return hook;
}

} // namespace

namespace UiFrame {

void Ensure() {
    if (!Engine::HasCurrent() || !EngineMarker().expired())
        return;
    Tweens::Clear();
    auto marker = std::make_shared<int>(0);
    EngineMarker() = marker;
    Hook() = Engine::Current().OnTweens.Subscribe([marker] { RunNow(); });
}

void RunNow() {
    // Tweens go first, so the values they set this frame are already there for the layout and mesh
    // steps.
    Tweens::Update();
    for (Canvas* canvas : Canvas::All())
        if (canvas->renderMode == Canvas::RenderMode::ScreenSpaceCamera && canvas->isRootCanvas())
            canvas->UpdateRect();
    LayoutPass::Run();
    Graphic::RebuildDirty();
    ImmediateGui::RunPass();
}

} // namespace UiFrame
