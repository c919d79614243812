#pragma once
// Text crossing between the program's bytes and Qt's strings. Record text is code page 437 and
// meets QString only here, through the project's codec; paths and the program's own UTF-8 texts
// go through the UTF-8 pair.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace iw {

/// Code page 437 bytes as a QString, one character per byte (see Cp437ToUnicode).
QString Cp437ToQString(std::string_view bytes);

/// A QString as code page 437 bytes, one byte per character; no value when the text holds a
/// character code page 437 lacks, a character outside the Basic Multilingual Plane (which it
/// never has) or a broken surrogate.
std::optional<std::string> QStringToCp437(const QString& text);

/// UTF-8 (paths, the program's own messages) as a QString; invalid sequences show as U+FFFD.
QString Utf8ToQString(std::string_view text);

/// A QString as UTF-8.
std::string QStringToUtf8(const QString& text);

} // namespace iw
