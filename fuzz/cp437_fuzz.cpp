// The code page 437 codec on any bytes: both tables give well-formed UTF-8 that converts back
// to the same bytes, every character converts back to its byte, and any text that converts
// gives bytes that show as a text converting to them again.

#include "platform/Cp437.h"
#include "support/FuzzChecks.h"

#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using iw::fuzz::Check;
    const std::string_view bytes = iw::fuzz::Bytes(data, size);

    const std::string shown = iw::Cp437ToUtf8(bytes);
    Check(iw::fuzz::IsValidUtf8(shown), "shown text is UTF-8");
    Check(iw::Utf8ToCp437(shown) == std::optional<std::string>(bytes), "shown text converts back");
    const std::string printed = iw::Ibm437ToUtf8(bytes);
    Check(iw::fuzz::IsValidUtf8(printed), "printed text is UTF-8");
    Check(iw::Utf8ToCp437(printed) == std::optional<std::string>(bytes), "printed text converts back");
    for (unsigned char byte : bytes) {
        Check(iw::UnicodeToCp437(iw::Cp437ToUnicode(byte)) == byte, "a glyph converts back to its byte");
        Check(iw::UnicodeToCp437(iw::Ibm437ToUnicode(byte)) == byte, "a character converts back to its byte");
    }

    // The input as typed text.
    if (const std::optional<std::string> typed = iw::Utf8ToCp437(bytes)) {
        Check(iw::fuzz::IsValidUtf8(bytes), "only UTF-8 converts");
        Check(typed->size() <= bytes.size(), "a character gives one byte");
        Check(iw::Utf8ToCp437(iw::Cp437ToUtf8(*typed)) == typed, "typed bytes show and convert again");
    }
    return 0;
}
