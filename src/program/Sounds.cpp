#include "program/Sounds.h"

#include "platform/Files.h"
#include "program/Program.h"

#include <optional>
#include <system_error>

namespace iw {

namespace {

/// Only a plain file name may be looked up: a name with a directory part could reach any file.
bool IsPlainName(std::string_view name)
{
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::optional<std::filesystem::path> FindSound(const std::filesystem::path& dir, std::string_view name)
{
    if (dir.empty()) {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> found = FindEntry(dir, name);
    std::error_code ec;
    if (!found || !std::filesystem::is_regular_file(*found, ec)) {
        return std::nullopt;
    }
    return found;
}

} // namespace

void PlaySoundFile(Program& program, std::string_view fileName)
{
    if (!IsPlainName(fileName)) {
        return;
    }
    std::optional<std::filesystem::path> file = FindSound(program.settings.StartupDir, fileName);
    if (!file) {
        file = FindSound(program.installed.soundDir, fileName);
    }
    if (!file) {
        return;
    }
    // The device closes itself when a sound ends, so the end notice has nothing left to do.
    program.ports.sound.play(*file, [] {});
}

} // namespace iw
