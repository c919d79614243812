#pragma once
// The keys of a HEADERS.DAT section (and of a folder's side file, which has the same form) read
// into a message's extras, and the date a board stamps on a message.

#include "program/MessageExtras.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace iw {

/// Takes one key of a message's section into `extras`: To, Sender, Subject, Message-ID,
/// In-Reply-To, WhenWritten, Utf8, Format, Conference, Organization and Editor (keys compared
/// without regard to case) set their fields, the first of each counting; every other key, and a
/// repeat of one of these, is kept in OtherHeaders in order.
void TakeHeaderKey(MessageExtras& extras, std::string_view key, std::string_view value);

/// The extras a section body gives (ForEachIniEntry over it, then TakeHeaderKey).
MessageExtras ParseHeaderSection(std::string_view body);

/// The section of a headers side file that keeps `extras` for the record at `offset`: "[<hex>]",
/// then one "Key: value" line per field the extras give and per other header, in the order
/// TakeHeaderKey reads them back; values cut to one line of at most 1023 characters.
std::string HeaderSectionText(int64_t offset, const MessageExtras& extras);

/// Whether the extras say anything at all.
bool HasExtras(const MessageExtras& extras);

/// A WhenWritten value: "YYYYMMDDhhmmss", then the zone as "+hhmm" or "-hhmm" (minutes east of
/// UTC), then any zone code, which is passed over.
struct WrittenTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int zoneMinutes = 0;
    bool hasZone = false;
};

/// None when the value does not begin with fourteen digits of a possible date and time.
std::optional<WrittenTime> ParseWhenWritten(std::string_view value);

} // namespace iw
