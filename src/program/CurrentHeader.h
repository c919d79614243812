#pragma once
// The current header: the one in-memory set of header fields of the message in hand. The view
// fills it from the message shown, the composer changes some fields, the outbox writer builds
// a new header block from it, and the settings file keeps it between runs.

#include <array>
#include <cstdint>
#include <string>

namespace iw {

/// The fourteen fields of a header block, in block order.
enum class HeaderField {
    status,
    number,
    date,
    time,
    to,
    from,
    subject,
    password,
    reference,
    block_count,
    active_flag,
    conference,
    logical_number,
    net_tag,
};
inline constexpr int kHeaderFieldCount = 14;

struct CurrentHeader {
    /// Each field's bytes at its full width with its blanks, cut at a zero byte.
    std::array<std::string, kHeaderFieldCount> fields;
    /// The record's block count as ParseBlockCount reads it (a whole number, not cut to 16 bits).
    int32_t block_count = 0;
    /// The conference number (ParseConference, or the composer's choice).
    int32_t conference = 0;

    std::string& field(HeaderField f) { return fields[static_cast<size_t>(f)]; }
    const std::string& field(HeaderField f) const { return fields[static_cast<size_t>(f)]; }
};

} // namespace iw
