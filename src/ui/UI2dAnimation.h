#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"

class Image;
class ViewBinder;

// Plays a row of sprites on its own image at a frame rate, forward or backward, once or
// looping.
class UI2dAnimation final : public Component {
public:
    // Each frame a looping animation steps to; shared by every animation.
    static inline Event<const std::shared_ptr<const Sprite>&> onSetImage;

    std::vector<std::shared_ptr<const Sprite>> SpriteFrames;
    float FPS = 5;
    bool IsPlaying = false;
    bool Foward = true;
    bool AutoPlay = false;
    bool Loop = true;

    int FrameCount() const { return static_cast<int>(SpriteFrames.size()); }
    int CurFrame() const { return m_CurFrame; }

    void Play();
    void PlayReverse();
    void Pause() { IsPlaying = false; }
    void Resume();
    void Stop();
    void Rewind();
    void SetSprite(int index);

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Begin(bool isForward);
    void StepFrame();
    bool HasFrames();

    Ref<Image> m_ImageSource;
    int m_CurFrame = 0;
    float m_Delta = 0;
    bool hasWarned = false; // About the missing frames or rate; said once.
};
