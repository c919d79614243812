#pragma once
// Plays .wav files without blocking the caller.

#include <filesystem>
#include <functional>

namespace iw {

class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    /// Starts playing `file` and returns at once. A sound that is still playing is stopped
    /// first, so one device is current at a time. When the sound has played to its end,
    /// `onEnd` is called on the user-interface thread (never from inside play()). A missing or
    /// damaged file, or no sound server or device, skips the sound silently: onEnd is then not
    /// called and nothing waits.
    virtual void play(const std::filesystem::path& file, std::function<void()> onEnd) = 0;

    /// Stops the current sound, if any, without calling its onEnd.
    virtual void stop() = 0;
};

} // namespace iw
