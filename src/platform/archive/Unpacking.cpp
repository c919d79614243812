/*
 * Judges entry names and unpacked sizes without touching the disk, and words the reasons for
 * refusing an archive. CheckName reduces a path to one plain name or says why the entry has none,
 * while LimitPassed and TooManyFiles build sentences about the archive as a whole. Nothing is
 * remembered between calls, so the caller keeps the running total.
 */
#include "platform/archive/Unpacking.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

namespace iw::unpacking {

namespace {

// Uses the largest unit that divides the size exactly, so a limit is never rounded: 1.5 GiB gives
// "1536 MiB", and one byte more is given in bytes.
std::string SizeText(std::uint64_t bytes)
{
    constexpr std::uint64_t kMiB = std::uint64_t { 1 } << 20, kGiB = std::uint64_t { 1 } << 30;
    if (bytes >= kGiB && bytes % kGiB == 0) {
        return std::to_string(bytes / kGiB) + " GiB";
    }
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

} // namespace

std::string ErrorText(int error_number)
{
    return std::strerror(error_number);
}

NameCheck CheckName(std::string_view path)
{
    if (path.empty()) {
        return { SkipReason::bad_name, {} };
    }
    if (path.front() == '/' || path.front() == '\\' ||
        (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))) {
        return { SkipReason::absolute_path, {} };
    }
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        std::string_view part = path.substr(start, end - start);
        // Refused wherever it stands, so "a/../b" is a parent_reference and not in_subfolder.
        if (part == "..") {
            return { SkipReason::parent_reference, {} };
        }
        // Dropping these parts makes "X/" and ".//X" count as "X", and leaves "./" with no name at
        // all.
        if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) {
        return { SkipReason::bad_name, {} };
    }
    if (parts.size() > 1) {
        return { SkipReason::in_subfolder, {} };
    }
    return { std::nullopt, std::string(parts.front()) };
}

std::optional<std::string> LimitPassed(std::uint64_t total, std::uint64_t archive_size,
                                       const std::string& name, const ExtractLimits& limits)
{
    // A total equal to a limit still passes. With maxRatio 10 and an archive of 100 bytes, a total
    // of 1000 gives 999 / 10 = 99 and passes; 1001 gives 100 and is refused. A maxRatio of 0 turns
    // the ratio test off, which also keeps the division from a zero divisor.
    if (total > limits.maxTotalBytes) {
        return name + " would unpack to more than " + SizeText(limits.maxTotalBytes) +
               "; it was not unpacked.";
    }
    // total > archive_size * maxRatio, without overflow (total is at least 1 here).
    if (limits.maxRatio != 0 && total > limits.ratioAllowanceBytes &&
        archive_size <= (total - 1) / limits.maxRatio) {
        return name + " would unpack to more than " + std::to_string(limits.maxRatio) +
               " times its own size; it was not unpacked.";
    }
    return std::nullopt;
}

std::string TooManyFiles(const std::string& name, const ExtractLimits& limits)
{
    return name + " holds more than " + std::to_string(limits.maxFiles) + " files; it was not unpacked.";
}

} // namespace iw::unpacking
