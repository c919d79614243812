// The iw.cfg and iw.pth decoders on any image: the input (completed with zeros to 3328 bytes)
// is an iw.cfg image and, as it stands, an iw.pth image. What is decoded must respect the
// fields' ranges and widths, and encoding it and decoding again must give the same records.

#include "shell/SettingsFile.h"
#include "support/FuzzChecks.h"
#include "support/SettingsEquality.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using iw::fuzz::Check;

constexpr std::string_view kStartupDir = "/home/user/inkwagon";

bool NoZero(std::string_view text)
{
    return text.find('\0') == std::string_view::npos;
}

bool Within(const std::string& text, size_t width)
{
    return text.size() < width && NoZero(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input = iw::fuzz::Bytes(data, size);
    const iw::fuzz::ExactBuffer image(input, std::max(size, iw::kSettingsFileSize), '\0');

    iw::SettingsRecord s;
    iw::CurrentHeader header;
    iw::Paths paths;
    iw::DecodeSettingsFile(image.view(), s, header, paths, kStartupDir);

    Check(static_cast<uint8_t>(s.DatabaseKind) <= 2, "a database kind of 0 to 2");
    for (uint8_t color : { s.BackgroundColor, s.MessageColor, s.QuoteColor, s.TaglineColor }) {
        Check(color < 16, "a colour of the palette");
    }
    Check(s.TaglineKeep + s.TaglineInSequence + s.TaglineAtRandom + s.TaglineBestMatch == 1,
          "exactly one tagline choice");
    Check(Within(s.Tagline, iw::cfg::kTaglineWidth) && Within(s.DatabaseFile, iw::cfg::kDatabaseFileWidth) &&
              Within(s.TextFileMask, iw::cfg::kTextFileMaskWidth),
          "texts within their fields");
    for (const std::string& text : s.PacketInfo.texts) {
        Check(Within(text, iw::cfg::kPacketInfoWidth), "packet info within its field");
    }
    for (const std::string& text : header.fields) {
        Check(Within(text, iw::cfg::kHeaderTextWidth), "header texts within their fields");
    }
    for (int i = 1; i <= iw::Paths::kCount; ++i) {
        Check(NoZero(paths.slot(i)), "a path slot cut at its zero byte");
    }

    // Encoded and decoded again, nothing changes.
    std::vector<int> replaced;
    const iw::StoredPathSlots stored = iw::StorePaths(paths, kStartupDir, replaced);
    Check(replaced.empty(), "every path read can be stored again");
    const std::string encoded = iw::EncodeSettingsFile(s, header, stored);
    Check(encoded.size() == iw::kSettingsFileSize, "an iw.cfg image is 3328 bytes");
    iw::SettingsRecord s2;
    iw::CurrentHeader header2;
    iw::Paths paths2;
    iw::DecodeSettingsFile(encoded, s2, header2, paths2, kStartupDir);
    Check(iw::fuzz::SameSettings(s, s2), "the settings survive a round trip");
    Check(header.fields == header2.fields, "the header texts survive a round trip");
    Check(iw::fuzz::SamePaths(paths, paths2), "the paths survive a round trip");

    // The input as an iw.pth image: its whole slots are read, and survive a round trip.
    iw::Paths fromPth;
    const int read = iw::DecodePathsFile(input, fromPth, kStartupDir);
    Check(read == static_cast<int>(std::min<size_t>(iw::Paths::kCount, size / iw::kPathSlotWidth)),
          "every whole slot is read");
    replaced.clear();
    const std::string pth = iw::EncodePathsFile(iw::StorePaths(fromPth, kStartupDir, replaced));
    Check(replaced.empty() && pth.size() == iw::kPathsFileSize, "the paths can be stored");
    iw::Paths fromPth2;
    Check(iw::DecodePathsFile(pth, fromPth2, kStartupDir) == iw::Paths::kCount,
          "a whole iw.pth gives ten slots");
    Check(iw::fuzz::SamePaths(fromPth, fromPth2), "the paths file survives a round trip");
    return 0;
}
