// inkwagon-tool's JSON output on any bytes: the first 128 bytes of the input (completed with
// blanks) are a header block printed as a record line, and the whole input a text printed as a
// JSON string. Both must be JSON a script can read, on one line.

#include "platform/Cp437.h"
#include "store/QwkRecord.h"
#include "support/FuzzChecks.h"
#include "tool/RecordDump.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using iw::fuzz::Check;
    const std::string_view bytes = iw::fuzz::Bytes(data, size);
    const iw::fuzz::ExactBuffer block(bytes, iw::kBlockSize, ' ');

    const int64_t offset = static_cast<int64_t>(size) * static_cast<int64_t>(iw::kBlockSize);
    const std::string line = iw::RecordJson(offset, block.view());
    Check(iw::fuzz::IsValidJson(line) && line.front() == '{', "a record prints as a JSON object");
    Check(line.find('\n') == std::string::npos, "a record prints on one line");

    const std::string text = iw::JsonString(iw::PrintedText(bytes));
    Check(iw::fuzz::IsValidJson(text) && text.front() == '"', "a text prints as a JSON string");
    for (int f = 0; f < iw::kHeaderFieldCount; ++f) {
        const std::string field =
            iw::JsonString(iw::PrintedField(block.view(), static_cast<iw::HeaderField>(f)));
        Check(iw::fuzz::IsValidJson(field), "a field prints as a JSON string");
    }
    return 0;
}
