// The deflated ZIP members inflated straight from the file (ISA-L), against libarchive reading
// every member. An input that begins with "PK" is the archive itself; any other is a recipe: a
// control file and a MESSAGES.DAT made of the input's bytes (repeated, so that some pass the
// limits), packed by zlib into a ZIP whose headers may lie about the CRC, the sizes or the
// compressed size, whose stream may be cut or changed, and whose members may carry data
// descriptors. Each packet is unpacked both ways into a folder that holds an earlier file:
// - a failed unpack changes nothing;
// - a good one writes exactly the files libarchive writes: what libarchive refuses is refused.
//   (The direct way may refuse more: a deflated member of no compressed bytes that claims a
//   size, which libarchive writes as an empty file.) A member inflated straight from the file
//   gives only its true bytes (the recipe knows them); the members left to libarchive are as
//   libarchive reads them, which for a lying one is not always the truth.

#include "platform/ArchiveImages.h"
#include "platform/ProcessRunner.h"
#include "platform/archive/ExtractArchive.h"
#include "platform/archive/ZipDirectory.h"
#include "support/FuzzChecks.h"
#include "support/TestProgram.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using iw::fuzz::Check;
using iw::test::images::ZipPart;
namespace fs = std::filesystem;

/// The files of `dir` by name, with their bytes.
std::map<std::string, std::string> Files(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        std::string bytes = "<not a file>";
        if (entry.is_regular_file() && !entry.is_symlink()) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        files.emplace(entry.path().filename().string(), std::move(bytes));
    }
    return files;
}

struct Unpacked {
    iw::ExtractResult result;
    std::map<std::string, std::string> files;
};

Unpacked Unpack(const fs::path& packet, const fs::path& work, bool direct)
{
    fs::create_directory(work);
    iw::test::WriteFile(work / "OLD.TXT", "old");
    iw::ExtractLimits limits;
    limits.maxTotalBytes = 4U << 20; // small packets, fast runs
    limits.ratioAllowanceBytes = 256U << 10;
    limits.maxRatio = 200;
    limits.maxFiles = 64;
    limits.directZipInflate = direct;
    iw::ProcessRunner runner; // ARJ is not a ZIP: the arj program is never asked for here
    Unpacked unpacked { iw::ExtractArchive(packet, work, runner, limits), {} };
    unpacked.files = Files(work);
    return unpacked;
}

/// A byte of the recipe, 0 past its end.
unsigned char At(std::string_view bytes, std::size_t i)
{
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
}

/// The archive a recipe makes, and the true bytes of its members.
std::string FromRecipe(std::string_view recipe, std::map<std::string, std::string>& truth)
{
    const unsigned char lies = At(recipe, 0);
    const unsigned char options = At(recipe, 1);
    const std::string_view body = recipe.size() > 6 ? recipe.substr(6) : std::string_view();
    const std::string_view control = body.substr(0, std::min<std::size_t>(body.size(), 16));
    std::string messages;
    const std::size_t repeats = 1 + (At(recipe, 5) % 4 == 0 ? At(recipe, 5) * 64u : At(recipe, 5) % 4);
    for (std::size_t i = 0; i < repeats; ++i) {
        messages.append(body.substr(control.size()));
    }
    truth["CONTROL.DAT"] = std::string(control);
    truth["MESSAGES.DAT"] = messages;

    ZipPart first = iw::test::images::MakeZipPart("CONTROL.DAT", std::string(control));
    first.method = (options & 0x80) != 0 ? 0 : 8;
    ZipPart part = iw::test::images::MakeZipPart("MESSAGES.DAT", messages);
    part.flags = (options & 0x01) != 0 ? 8 : 0;
    part.descriptorSignature = (options & 0x02) == 0;
    const std::string packed = iw::test::images::Deflated(messages);
    std::string stream = packed;
    if ((lies & 0x01) != 0) {
        part.crc = iw::test::images::Crc32(messages) ^ (1u + At(recipe, 2));
    }
    if ((lies & 0x02) != 0) {
        part.size = static_cast<std::uint32_t>(messages.size() + static_cast<signed char>(At(recipe, 2)));
    }
    if ((lies & 0x04) != 0) {
        part.compressedSize =
            static_cast<std::uint32_t>(packed.size() + static_cast<signed char>(At(recipe, 3)));
    }
    if ((lies & 0x08) != 0 && !stream.empty()) {
        stream.resize(At(recipe, 3) % stream.size());
    }
    if ((lies & 0x10) != 0 && !stream.empty()) {
        stream[(At(recipe, 3) | At(recipe, 4) << 8) % stream.size()] ^= static_cast<char>(At(recipe, 4) | 1);
    }
    if ((lies & 0x20) != 0) {
        stream += "junk after the stream";
    }
    if ((lies & 0x40) != 0) {
        part.localCrc = 0x12345678;
    }
    if ((lies & 0x80) != 0 && part.flags != 0) {
        part.descriptorCrc = 0x12345678;
    }
    part.compressed = stream;
    if ((options & 0x04) != 0) {
        return iw::test::images::ZipImage({ part, first });
    }
    return iw::test::images::ZipImage({ first, part });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input = iw::fuzz::Bytes(data, size);
    std::map<std::string, std::string> truth;
    const bool raw = input.substr(0, 2) == "PK";
    const std::string archive = raw ? std::string(input) : FromRecipe(input, truth);

    const iw::test::TempDir scratch;
    const fs::path packet = scratch.path() / "PACKET.QWK";
    iw::test::WriteFile(packet, archive);
    const Unpacked direct = Unpack(packet, scratch.path() / "DIRECT", true);
    const Unpacked libarchive = Unpack(packet, scratch.path() / "LIBARCHIVE", false);

    Check(!direct.result.ok || libarchive.result.ok, "what libarchive refuses is refused");
    const std::map<std::string, std::string> before { { "OLD.TXT", "old" } };
    if (!direct.result.ok) {
        Check(direct.files == before, "a refused packet changes nothing");
        Check(!direct.result.reason.empty() && direct.result.written.empty(),
              "a refusal says why and writes nothing");
        return 0;
    }
    Check(direct.files == libarchive.files, "both ways write the same files");
    Check(direct.result.written == libarchive.result.written, "both ways name the same files");
    const iw::unpacking::ReadAt read = [&archive](std::uint64_t offset, std::size_t length,
                                                  std::string& into) {
        if (offset > archive.size() || archive.size() - offset < length) {
            return false;
        }
        into.assign(archive, static_cast<std::size_t>(offset), length);
        return true;
    };
    const std::vector<iw::unpacking::DeflatedMember> taken =
        iw::unpacking::FindDeflatedMembers(read, archive.size());
    for (const std::string& name : direct.result.written) {
        Check(direct.files.count(name) == 1, "a file named is written");
        if (!raw && iw::unpacking::FindMember(taken, name) != nullptr) {
            Check(truth.count(name) == 1 && direct.files.at(name) == truth.at(name),
                  "a file written holds its member's true bytes");
        }
    }
    return 0;
}
