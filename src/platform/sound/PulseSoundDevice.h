#pragma once
// The sound device on a PulseAudio server (PulseAudio itself, or PipeWire's PulseAudio service).

#include "platform/SoundDevice.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct pa_mainloop;

namespace iw {

struct PcmSound;

/// Plays on one worker thread, one sound at a time: a new play() or stop() cuts the sound in
/// hand short. The file is read and the server reached on the worker, so play() never waits.
/// The server is never started on our behalf, and every wait on it has a deadline, so a missing,
/// busy or stalled server only costs the sound. The end notice goes to the user-interface
/// thread through `post`; it is dropped when another play() or stop() came in the meantime.
class PulseSoundDevice final : public SoundDevice {
public:
    /// Hands a function to the user-interface thread, to be run there later.
    using Post = std::function<void(std::function<void()>)>;

    explicit PulseSoundDevice(Post post);
    ~PulseSoundDevice() override;
    PulseSoundDevice(const PulseSoundDevice&) = delete;
    PulseSoundDevice& operator=(const PulseSoundDevice&) = delete;

    void play(const std::filesystem::path& file, std::function<void()> onEnd) override;
    void stop() override;

private:
    struct Request {
        std::filesystem::path file;
        std::function<void()> onEnd;
        std::uint64_t ticket = 0;
    };

    void run();
    /// Plays `sound` to its end; false when it could not be played or was cut short.
    bool playOut(const PcmSound& sound, std::uint64_t ticket);
    bool superseded(std::uint64_t ticket) const { return ticket_->load() != ticket; }
    /// Makes the request in hand outdated and wakes the worker. Caller holds mutex_.
    void supersedeLocked();

    Post post_;
    // Raised by every play(), stop() and the destructor; a sound plays while it holds the value
    // it was asked with. Shared with the posted end notices, which may outlive the device.
    std::shared_ptr<std::atomic<std::uint64_t>> ticket_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Request> pending_; // guarded by mutex_
    pa_mainloop* loop_ = nullptr;    // the loop of the sound in hand, for wakeups; guarded by mutex_
    bool quit_ = false;              // guarded by mutex_

    std::thread worker_; // last: starts when everything above is ready
};

} // namespace iw
