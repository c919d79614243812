/*
 * Checks what ReadSoundFile returns for files made on the spot in a temporary folder. The sound
 * files come from the WavImage and Tone helpers, or from libsndfile itself for float samples, and
 * the result is compared by rate, channels and 16-bit samples. A table of unusable inputs then has
 * to come back as an empty optional, each from a folder of its own.
 */
#include "platform/sound/SoundFile.h"

#include "platform/WavImage.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace iw {
namespace {
namespace fs = std::filesystem;
using test::TempDir;
using test::Tone;
using test::WavImage;
using test::WriteFile;

TEST(ReadSoundFile, ReadsMonoPcmSamplesAsWritten)
{
    TempDir dir;
    // 22050 frames per second for 0.2 s make 4410 samples. With one channel a frame is one sample,
    // so frames() below must equal the sample count.
    const auto samples = Tone(22050, 0.2);
    WriteFile(dir.path() / "a.wav", WavImage(1, 22050, samples));

    const auto sound = ReadSoundFile(dir.path() / "a.wav");
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->rate, 22050);
    EXPECT_EQ(sound->channels, 1);
    EXPECT_EQ(sound->frames(), samples.size());
    EXPECT_EQ(sound->samples, samples);
}

TEST(ReadSoundFile, KeepsStereoFramesInterleaved)
{
    TempDir dir;
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 1000; ++i) {
        // The second channel is the negative of the first, so swapped or mixed channels would show
        // in the comparison. The 2000 values pushed make 1000 frames.
        samples.push_back(static_cast<std::int16_t>(i));
        samples.push_back(static_cast<std::int16_t>(-i));
    }
    WriteFile(dir.path() / "s.wav", WavImage(2, 44100, samples));

    const auto sound = ReadSoundFile(dir.path() / "s.wav");
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->rate, 44100);
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->frames(), 1000u);
    EXPECT_EQ(sound->samples, samples);
}

TEST(ReadSoundFile, ScalesFloatSamplesToTheSixteenBitRange)
{
    TempDir dir;
    const fs::path file = dir.path() / "f.wav";
    SF_INFO info {};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(out, nullptr);
    const float half[] = { 0.0F, 0.5F, -0.5F, 0.25F };
    ASSERT_EQ(sf_writef_float(out, half, 4), 4);
    // Closing completes the header and writes out what is buffered, so it has to come before
    // ReadSoundFile opens the same file.
    sf_close(out);

    const auto sound = ReadSoundFile(file);
    ASSERT_TRUE(sound.has_value());
    ASSERT_EQ(sound->samples.size(), 4u);
    // Half of full scale is 0.5 * 32768 = 16384, or 16383.5 on a scale of 32767; the tolerance of
    // 2 admits both, and either rounding.
    EXPECT_NEAR(sound->samples[1], 16384, 2);
    EXPECT_NEAR(sound->samples[2], -16384, 2);
    EXPECT_NEAR(sound->samples[3], 8192, 2);
}

TEST(ReadSoundFile, KeepsWhatIsThereWhenTheHeaderClaimsMore)
{
    TempDir dir;
    const auto samples = Tone(11025, 0.1);
    // The 1102 samples take 2204 bytes while the data chunk claims 1000000: the reader has to stop
    // at the end of the file and keep what it got.
    WriteFile(dir.path() / "cut.wav", WavImage(1, 11025, samples, 1000000));

    const auto sound = ReadSoundFile(dir.path() / "cut.wav");
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->samples, samples);
}

struct Refused {
    const char* what;
    std::function<void(const fs::path& file)> make;
};

std::string RandomBytes(std::size_t n)
{
    std::string bytes;
    unsigned state = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        // The state starts from a constant and wraps as unsigned arithmetic does, so the bytes are
        // the same in every run and a failure can be repeated.
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(state >> 16));
    }
    return bytes;
}

TEST(ReadSoundFile, RefusesWhatIsNoSound)
{
    const auto tone = Tone(22050, 0.05);
    const Refused cases[] = {
        { "missing", [](const fs::path&) {} },
        { "a directory", [](const fs::path& f) { fs::create_directory(f); } },
        { "a FIFO, without blocking", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); } },
        { "empty", [](const fs::path& f) { WriteFile(f, ""); } },
        { "random bytes", [](const fs::path& f) { WriteFile(f, RandomBytes(4096)); } },
        { "a RIFF header cut short",
          [&](const fs::path& f) { WriteFile(f, WavImage(1, 22050, tone).substr(0, 20)); } },
        { "no frames", [](const fs::path& f) { WriteFile(f, WavImage(1, 22050, {})); } },
        { "no channels", [&](const fs::path& f) { WriteFile(f, WavImage(0, 22050, tone)); } },
        { "a rate of 0", [&](const fs::path& f) { WriteFile(f, WavImage(1, 0, tone)); } },
        { "an absurd rate", [&](const fs::path& f) { WriteFile(f, WavImage(1, 50000000, tone)); } },
        { "an absurd channel count", [&](const fs::path& f) { WriteFile(f, WavImage(200, 22050, tone)); } },
        { "larger than any sound of ours",
          [&](const fs::path& f) {
              WriteFile(f, WavImage(1, 22050, tone, kMaxSoundFileBytes));
              // The file is stretched with zeros to one byte past the limit, the smallest size
              // that must be refused for its length.
              fs::resize_file(f, kMaxSoundFileBytes + 1);
          } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir.path() / "x.wav";
        c.make(file);
        EXPECT_FALSE(ReadSoundFile(file).has_value());
    }
}

} // namespace
} // namespace iw
