#pragma once
// Reads a short sound file (.wav, or anything else libsndfile reads) into memory as 16-bit
// signed little-endian samples, the form the sound server is fed with.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace iw {

struct PcmSound {
    int rate = 0;     // frames per second
    int channels = 0; // samples per frame, interleaved
    std::vector<std::int16_t> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
};

/// Files larger than this are not sounds of ours; they are refused as damaged.
inline constexpr std::uintmax_t kMaxSoundFileBytes = 16u * 1024 * 1024;

/// The samples of `file`. No value when the file is missing, is not a regular file, is larger
/// than kMaxSoundFileBytes, is refused by libsndfile, holds no frames or claims a rate, a
/// channel count or a length that no sound of ours has. Never throws.
std::optional<PcmSound> ReadSoundFile(const std::filesystem::path& file);

} // namespace iw
