#pragma once
// Little-endian numbers and fixed-width text fields inside byte images of fixed layouts.
// Every layout of the program is read and written through these, field by field.

#include <cstdint>
#include <string>
#include <string_view>

namespace iw {

inline uint16_t ReadU16(std::string_view bytes, size_t offset)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                 (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

inline uint32_t ReadU32(std::string_view bytes, size_t offset)
{
    return static_cast<uint32_t>(ReadU16(bytes, offset)) |
           (static_cast<uint32_t>(ReadU16(bytes, offset + 2)) << 16);
}

inline int16_t ReadI16(std::string_view bytes, size_t offset)
{
    return static_cast<int16_t>(ReadU16(bytes, offset));
}

inline void WriteU16(std::string& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

inline void WriteI16(std::string& bytes, size_t offset, int16_t value)
{
    WriteU16(bytes, offset, static_cast<uint16_t>(value));
}

/// A zero-terminated text in a field of `width` bytes: the bytes up to the first zero, at most
/// width - 1 of them (a field without a zero gives width - 1 bytes: its last byte is the
/// terminator's place).
inline std::string ReadZeroText(std::string_view bytes, size_t offset, size_t width)
{
    std::string_view field = bytes.substr(offset, width - 1);
    return std::string(field.substr(0, field.find('\0')));
}

/// Writes `text` as a zero-terminated text into a field of `width` bytes, zero-filled; a text
/// longer than width - 1 bytes is cut (callers that must not cut check the length first).
inline void WriteZeroText(std::string& bytes, size_t offset, size_t width, std::string_view text)
{
    std::string_view kept = text.substr(0, width - 1);
    bytes.replace(offset, width, width, '\0');
    bytes.replace(offset, kept.size(), kept);
}

/// A blank-padded field of `width` bytes as it stands, cut at its first zero byte.
inline std::string ReadPaddedField(std::string_view bytes, size_t offset, size_t width)
{
    std::string_view field = bytes.substr(offset, width);
    return std::string(field.substr(0, field.find('\0')));
}

/// Writes `text` left-aligned into a field of `width` bytes, completed with blanks and cut at
/// the width.
inline void WritePaddedField(std::string& bytes, size_t offset, size_t width, std::string_view text)
{
    std::string_view kept = text.substr(0, width);
    bytes.replace(offset, width, width, ' ');
    bytes.replace(offset, kept.size(), kept);
}

} // namespace iw
