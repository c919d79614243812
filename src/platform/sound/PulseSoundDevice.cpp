#include "platform/sound/PulseSoundDevice.h"

#include "platform/sound/SoundFile.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>

#include <algorithm>
#include <chrono>

namespace iw {

namespace {

using Clock = std::chrono::steady_clock;

// Time the server gets to take the connection and the stream.
constexpr auto kConnectTimeout = std::chrono::seconds(3);
// Time past the sound's own length that the server gets to play it out.
constexpr auto kDrainGrace = std::chrono::seconds(3);
// Longest single wait in the loop, so that a cut is seen soon even without a wakeup.
constexpr auto kLongestPoll = std::chrono::milliseconds(50);

/// One sound's connection to the server: a context and a playback stream on a loop that the
/// worker drives itself, so every wait can be cut short.
class Playback {
public:
    Playback(pa_mainloop* loop, std::function<bool()> cut) : loop_(loop), cut_(std::move(cut)) {}
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    bool connect(const PcmSound& sound);
    bool write(const PcmSound& sound, Clock::time_point deadline);
    bool drain(Clock::time_point deadline);

private:
    /// Runs the loop once, waiting at most until `deadline`. False when the sound was cut,
    /// the deadline passed or the loop failed.
    bool step(Clock::time_point deadline);
    bool streamReady() const { return pa_stream_get_state(stream_) == PA_STREAM_READY; }

    pa_mainloop* loop_;
    std::function<bool()> cut_;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
};

Playback::~Playback()
{
    // Disconnecting drops whatever the server still holds of the sound.
    if (stream_ != nullptr) {
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    if (context_ != nullptr) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
}

bool Playback::step(Clock::time_point deadline)
{
    if (cut_()) {
        return false;
    }
    const auto now = Clock::now();
    if (now >= deadline) {
        return false;
    }
    const auto wait = std::min<Clock::duration>(deadline - now, kLongestPoll);
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(wait).count();
    return pa_mainloop_prepare(loop_, static_cast<int>(us)) >= 0 && pa_mainloop_poll(loop_) >= 0 &&
           pa_mainloop_dispatch(loop_) >= 0 && !cut_();
}

bool Playback::connect(const PcmSound& sound)
{
    context_ = pa_context_new(pa_mainloop_get_api(loop_), "Inkwagon");
    if (context_ == nullptr) {
        return false;
    }
    // Without NOAUTOSPAWN libpulse may fork and wait for a new daemon when none is running.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return false;
    }
    const auto deadline = Clock::now() + kConnectTimeout;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY) {
            break;
        }
        if (!PA_CONTEXT_IS_GOOD(state) || !step(deadline)) {
            return false;
        }
    }

    pa_sample_spec sampleSpec {};
    sampleSpec.format = PA_SAMPLE_S16LE;
    sampleSpec.rate = static_cast<std::uint32_t>(sound.rate);
    sampleSpec.channels = static_cast<std::uint8_t>(sound.channels);
    if (pa_sample_spec_valid(&sampleSpec) == 0) {
        return false;
    }
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "event");
    stream_ = pa_stream_new_with_proplist(context_, "Inkwagon sound", &sampleSpec, nullptr, props);
    pa_proplist_free(props);
    if (stream_ == nullptr ||
        pa_stream_connect_playback(stream_, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0) {
        return false;
    }
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        if (state == PA_STREAM_READY) {
            return true;
        }
        if (!PA_STREAM_IS_GOOD(state) || !step(deadline)) {
            return false;
        }
    }
}

bool Playback::write(const PcmSound& sound, Clock::time_point deadline)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sound.samples.data());
    const std::size_t total = sound.samples.size() * sizeof(std::int16_t);
    const std::size_t frame = std::size_t(sound.channels) * sizeof(std::int16_t);
    std::size_t done = 0;
    while (done < total) {
        if (!streamReady()) {
            return false;
        }
        std::size_t room = pa_stream_writable_size(stream_);
        if (room == static_cast<std::size_t>(-1)) {
            return false;
        }
        room = std::min(room, total - done) / frame * frame;
        if (room == 0) {
            if (!step(deadline)) {
                return false;
            }
            continue;
        }
        if (pa_stream_write(stream_, bytes + done, room, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            return false;
        }
        done += room;
    }
    return true;
}

bool Playback::drain(Clock::time_point deadline)
{
    struct Result {
        bool done = false;
        bool ok = false;
    } result;
    pa_operation* op = pa_stream_drain(
        stream_,
        [](pa_stream*, int success, void* data) {
            auto* r = static_cast<Result*>(data);
            r->done = true;
            r->ok = success != 0;
        },
        &result);
    if (op == nullptr) {
        return false;
    }
    while (!result.done) {
        if (!streamReady() || !step(deadline)) {
            // Cancelled, the callback can no longer reach `result`.
            pa_operation_cancel(op);
            pa_operation_unref(op);
            return false;
        }
    }
    pa_operation_unref(op);
    return result.ok;
}

} // namespace

PulseSoundDevice::PulseSoundDevice(Post post)
    : post_(std::move(post)), ticket_(std::make_shared<std::atomic<std::uint64_t>>(0)),
      worker_([this] { run(); })
{}

PulseSoundDevice::~PulseSoundDevice()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        pending_.reset();
        supersedeLocked();
    }
    worker_.join();
}

void PulseSoundDevice::supersedeLocked()
{
    ticket_->fetch_add(1);
    if (loop_ != nullptr) {
        pa_mainloop_wakeup(loop_);
    }
    wake_.notify_one();
}

void PulseSoundDevice::play(const std::filesystem::path& file, std::function<void()> onEnd)
{
    std::lock_guard lock(mutex_);
    supersedeLocked();
    pending_ = Request { file, std::move(onEnd), ticket_->load() };
}

void PulseSoundDevice::stop()
{
    std::lock_guard lock(mutex_);
    pending_.reset();
    supersedeLocked();
}

void PulseSoundDevice::run()
{
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || pending_.has_value(); });
            if (quit_) {
                return;
            }
            request = std::move(*pending_);
            pending_.reset();
        }
        const std::optional<PcmSound> sound = ReadSoundFile(request.file);
        if (!sound || superseded(request.ticket)) {
            continue;
        }
        if (playOut(*sound, request.ticket) && request.onEnd) {
            // Checked again on the user-interface thread: a play() or stop() that came after the
            // sound ended, but before the notice is run, makes the notice outdated.
            post_([ticket = ticket_, mine = request.ticket, onEnd = std::move(request.onEnd)] {
                if (ticket->load() == mine) {
                    onEnd();
                }
            });
        }
    }
}

bool PulseSoundDevice::playOut(const PcmSound& sound, std::uint64_t ticket)
{
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr) {
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        loop_ = loop;
    }
    bool played = false;
    {
        Playback playback(loop, [this, ticket] { return superseded(ticket); });
        const auto length = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(double(sound.frames()) / sound.rate));
        if (playback.connect(sound)) {
            const auto deadline = Clock::now() + length + kDrainGrace;
            played = playback.write(sound, deadline) && playback.drain(deadline) && !superseded(ticket);
        }
    }
    {
        std::lock_guard lock(mutex_);
        loop_ = nullptr;
    }
    pa_mainloop_free(loop);
    return played;
}

} // namespace iw
