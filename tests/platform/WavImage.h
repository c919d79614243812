#pragma once
// Byte images of small .wav files for the sound tests: a canonical RIFF/WAVE file with one
// "fmt " chunk (16-bit PCM) and one "data" chunk.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace iw::test {

inline void PutLe(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

/// A 16-bit PCM .wav file of `samples` (interleaved). `claimedDataBytes` overrides the length
/// the data chunk claims, for files whose header lies.
inline std::string WavImage(int channels, int rate, const std::vector<std::int16_t>& samples,
                            std::int64_t claimedDataBytes = -1)
{
    const auto dataBytes = static_cast<std::uint32_t>(
        claimedDataBytes >= 0 ? claimedDataBytes : std::int64_t(samples.size() * 2));
    std::string out = "RIFF";
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);                                              // chunk length
    PutLe(out, 1, 2);                                               // PCM
    PutLe(out, static_cast<std::uint32_t>(channels), 2);            // channels
    PutLe(out, static_cast<std::uint32_t>(rate), 4);                // frames per second
    PutLe(out, static_cast<std::uint32_t>(rate * channels * 2), 4); // bytes per second
    PutLe(out, static_cast<std::uint32_t>(channels * 2), 2);        // bytes per frame
    PutLe(out, 16, 2);                                              // bits per sample
    out += "data";
    PutLe(out, dataBytes, 4);
    for (std::int16_t s : samples) {
        PutLe(out, static_cast<std::uint16_t>(s), 2);
    }
    return out;
}

/// `seconds` of a soft sine tone, mono.
inline std::vector<std::int16_t> Tone(int rate, double seconds, double hz = 440.0)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(rate * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(8000.0 * std::sin(6.283185307179586 * hz * double(i) / rate));
    }
    return samples;
}

} // namespace iw::test
