#include "platform/sound/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>

namespace iw {

namespace {

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;
constexpr int kMaxChannels = 8;
// The decoded samples may be larger than the file (a compressed format), but not without bound.
constexpr sf_count_t kMaxSamples = 32 * 1024 * 1024;

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

bool IsFloatData(const SF_INFO& info)
{
    const int sub = info.format & SF_FORMAT_SUBMASK;
    return sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
}

/// Reads float samples (full scale is 1.0) as 16-bit ones. libsndfile's own conversion of float
/// data to shorts either truncates to 0 and 1 or rescales to the file's peak; neither keeps the
/// sound's level.
sf_count_t ReadFloatFrames(SNDFILE* in, std::vector<std::int16_t>& out, sf_count_t frames)
{
    std::vector<float> floats(out.size());
    const sf_count_t got = sf_readf_float(in, floats.data(), frames);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(floats[i], -1.0F, 1.0F) * 32767.0F));
    }
    return got;
}

} // namespace

std::optional<PcmSound> ReadSoundFile(const std::filesystem::path& file)
{
    // Only regular files: a FIFO or a device would block the open.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxSoundFileBytes) {
        return std::nullopt;
    }

    SF_INFO info {};
    std::unique_ptr<SNDFILE, SndfileCloser> in(sf_open(file.c_str(), SFM_READ, &info));
    if (!in) {
        return std::nullopt;
    }
    if (info.samplerate < kMinRate || info.samplerate > kMaxRate || info.channels < 1 ||
        info.channels > kMaxChannels || info.frames <= 0 || info.frames > kMaxSamples / info.channels) {
        return std::nullopt;
    }

    PcmSound sound;
    sound.rate = info.samplerate;
    sound.channels = info.channels;
    sound.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    // A header may claim more frames than the file holds: keep what could be read.
    const sf_count_t got = IsFloatData(info) ? ReadFloatFrames(in.get(), sound.samples, info.frames)
                                             : sf_readf_short(in.get(), sound.samples.data(), info.frames);
    if (got <= 0) {
        return std::nullopt;
    }
    sound.samples.resize(static_cast<std::size_t>(got * info.channels));
    return sound;
}

} // namespace iw
