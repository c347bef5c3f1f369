#pragma once

#include "platform/core/Component.h"

// The ear of the application: sounds are heard where it is. One is expected; the sound
// service's object carries it. A second enabled listener is reported in the log.
class AudioListener final : public Component {
public:
    // The first enabled listener, or null.
    static AudioListener* Current();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
