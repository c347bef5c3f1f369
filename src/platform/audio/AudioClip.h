#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "platform/core/Result.h"

// A decoded sound: its name and its length. Nothing is played out loud, so only the header
// facts are kept. Made by the bundle loader from an asset's bytes; shared by every source
// that plays it.
class AudioClip {
public:
    enum class Encoding { Wav, Mp3 };

    // Reads the clip's facts from WAV (RIFF) or MPEG audio (MP3, with or without an ID3 tag)
    // bytes, recognised by their content rather than by the name. Damaged or unknown bytes
    // are a BadData error saying what is wrong.
    static Result<std::shared_ptr<const AudioClip>> Decode(std::string name, std::span<const std::byte> bytes);

    // A clip of the given facts, for callers that make sound data themselves.
    static std::shared_ptr<const AudioClip> Make(std::string name, double lengthSeconds, int frequency = 44100,
                                                 int channels = 1);

    const std::string& name() const { return clipName; }
    double length() const { return lengthSeconds; } // seconds
    int frequency() const { return sampleRate; }    // samples per second
    int channels() const { return channelCount; }
    long long samples() const { return sampleCount; } // per channel
    Encoding encoding() const { return format; }

private:
    AudioClip() = default;

    std::string clipName;
    double lengthSeconds = 0;
    int sampleRate = 0;
    int channelCount = 0;
    long long sampleCount = 0;
    Encoding format = Encoding::Wav;
};
