/*
 * Shows a row of sprites one after another on the image of its own object. Awake finds the image,
 * Start plays or shows the first frame, and Update then adds up time and calls StepFrame when a
 * step is due. Each way of starting goes through Begin, which plays only if there are frames and a
 * positive rate. m_CurFrame changes only in SetSprite.
 */
#include "ui/UI2dAnimation.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/ViewBinder.h"

void UI2dAnimation::BindFields(ViewBinder& binder) {
    std::vector<std::string> names;
    binder.Value("SpriteFrames", names);
    for (const std::string& name : names)
        SpriteFrames.push_back(SpriteLibrary::Find(name));
    binder.Value("FPS", FPS);
    binder.Value("Foward", Foward);
    binder.Value("AutoPlay", AutoPlay);
    binder.Value("Loop", Loop);
}

void UI2dAnimation::Awake() { m_ImageSource = Ref<Image>(gameObject().GetComponent<Image>()); }

void UI2dAnimation::Start() {
    if (AutoPlay)
        Play();
    else
        Stop();
}

bool UI2dAnimation::HasFrames() {
    if (FrameCount() > 0 && FPS > 0)
        return true;
    // Only the first failure is logged, so repeated starts of an empty animation do not fill the
    // log.
    if (!hasWarned)
        Log::Warn("animation {}: {} frames at {} a second, nothing to play", gameObject().name(), FrameCount(), FPS);
    hasWarned = true;
    return false;
}

void UI2dAnimation::Begin(bool isForward) {
    Foward = isForward;
    IsPlaying = HasFrames();
}

void UI2dAnimation::Play() { Begin(true); }

void UI2dAnimation::PlayReverse() { Begin(false); }

void UI2dAnimation::Resume() { Begin(Foward); }

void UI2dAnimation::Stop() {
    SetSprite(0);
    IsPlaying = false;
}

void UI2dAnimation::Rewind() {
    SetSprite(0);
    Begin(true);
}

void UI2dAnimation::SetSprite(int index) {
    // Stop and Rewind ask for frame 0 even when there are no frames; this check drops that
    // request.
    if (index < 0 || index >= FrameCount())
        return;
    m_CurFrame = index;
    if (Image* image = m_ImageSource.Get())
        image->SetSprite(SpriteFrames[static_cast<std::size_t>(index)]);
}

void UI2dAnimation::Update() {
    if (!IsPlaying || FrameCount() == 0 || FPS <= 0)
        return;
    m_Delta += Time::deltaTime();
    // At 5 frames a second a step is due once more than 0.2 seconds have gathered; one update
    // makes at most one step.
    if (m_Delta <= 1 / FPS)
        return;
    m_Delta = 0;
    StepFrame();
}

void UI2dAnimation::StepFrame() {
    int next = m_CurFrame + (Foward ? 1 : -1);
    if (next < 0 || next >= FrameCount()) {
        if (!Loop) {
            // A single run ends on its last frame.
            IsPlaying = false;
            return;
        }
        // With 4 frames, forward from 3 gives 4 and wraps to 0; backward from 0 gives -1 and wraps
        // to 3.
        next = next < 0 ? FrameCount() - 1 : 0;
    }
    // Each animation shows its own frame; the shared event only tells listeners.
    SetSprite(next);
    onSetImage.Raise(SpriteFrames[static_cast<std::size_t>(next)]);
}
