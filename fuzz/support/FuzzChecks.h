#pragma once
// What the fuzz targets share: the input as bytes, a check that stops the run loudly (libFuzzer
// and the replay main both report an abort with the input that caused it), and validators for
// the texts the program hands to other software (UTF-8, JSON).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace iw::fuzz {

/// The input as bytes.
inline std::string_view Bytes(const uint8_t* data, size_t size)
{
    return { reinterpret_cast<const char*>(data), size };
}

/// Ends the run with `what` when `condition` does not hold.
void Check(bool condition, std::string_view what);

/// `bytes` in a heap block of exactly `size` bytes, completed with `fill` (or cut), so that the
/// address sanitizer sees a read past the end of a fixed-size image.
class ExactBuffer {
public:
    ExactBuffer(std::string_view bytes, size_t size, char fill);
    std::string_view view() const { return { data_.get(), size_ }; }

private:
    std::unique_ptr<char[]> data_;
    size_t size_;
};

/// A model of the program's small text files (iw.tag, iw.spl), written apart from their reader:
/// lines end at CR LF, CR or LF; each keeps at most `limit` bytes; a break at the very end starts
/// no further line.
std::vector<std::string> ExpectedTextLines(std::string_view bytes, size_t limit);

/// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);

/// Whether `text` is exactly one JSON value (RFC 8259) with nothing but blanks around it, every
/// string well-formed UTF-8 without raw control characters.
bool IsValidJson(std::string_view text);

/// Splits `bytes` at each LF (kept out of the lines); a last line without an LF counts too.
std::vector<std::string> SplitAtLf(std::string_view bytes);

} // namespace iw::fuzz
