#pragma once

#include <string>

#include "base/SingletonBehaviour.h"

// Relays audio interruptions (another app taking the audio) from the Android side.
class AudioNotification final : public SingletonBehaviour<AudioNotification> {
public:
    struct AudioInterruptionType {
        static constexpr const char* None = "";
        static constexpr const char* Began = "Began";
        static constexpr const char* Ended = "Ended";
    };

    static inline Event<const std::string&> OnAudioInterruption;

    static bool SetAudioActive(bool isActive);

    bool ReceiveMessage(const std::string& method, const std::string& text) override;
};
