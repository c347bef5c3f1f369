/*
 * Switches the home figure between its loop and a randomly chosen variant. Update sends the same
 * message a tap does once coolTime passes DRINK_TIME, so both ways of starting a variant run
 * through HandleMessage and its wait.
 */
#include "ride/HomeRoleAnimation.h"

#include "base/Message.h"
#include "base/MessageManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/render/Animation.h"

void HomeRoleAnimation::Awake() {
    RoleAnimation::Awake();
    if (MessageManager* bus = MessageManager::Instance())
        bus->AddMessageHandler(Message::HOMEROLECLICK, *this);
}

void HomeRoleAnimation::OnDestroy() {
    RoleAnimation::OnDestroy();
    if (MessageManager* bus = MessageManager::Instance())
        bus->RemoveMessageHandler(Message::HOMEROLECLICK, *this);
}

void HomeRoleAnimation::OnEnable() {
    if (Animation* animation = anim.Get())
        animation->Play(LOOP);
}

void HomeRoleAnimation::Update() {
    coolTime += Engine::Current().DeltaTime();
    if (coolTime > DRINK_TIME)
        if (MessageManager* bus = MessageManager::Instance())
            bus->SendMessage(Message::HOMEROLECLICK);
}

void HomeRoleAnimation::HandleMessage(const std::string& message, const std::any&) {
    if (message != Message::HOMEROLECLICK || coolTime <= 0)
        return;
    const std::string name = Random::Value() < 0.5f ? "Idle03" : "Idle01";
    Animation* animation = anim.Get();
    const AnimationState* state = animation ? animation->GetState(name) : nullptr;
    // Counting up from minus the clip length makes taps count again only after the clip ends: a
    // 2.5 second clip starts at -2.5. A missing clip gives 0 and leaves the loop playing.
    coolTime = state ? -state->length : 0;
    if (!state)
        return;
    animation->CrossFade(name);
    animation->PlayQueued(LOOP);
}
