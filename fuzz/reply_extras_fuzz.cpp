// The reply packet's extension files on any bytes: the input read as HEADERS.DAT and VOTING.DAT
// by the tool's list, as the OUTBOX's side file, and as a reply file. Every record line the tool
// extends stays one JSON object; every HEADERS.DAT built names each record of the reply file once
// and parses back into as many sections.

#include "store/IniSections.h"
#include "store/ReplyExtras.h"
#include "support/FuzzChecks.h"
#include "tool/ReplyHeadersJson.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using iw::fuzz::Check;
    const std::string_view bytes = iw::fuzz::Bytes(data, size);

    const iw::ReplyHeadersJson json(bytes, bytes);
    for (const int64_t offset : { int64_t { 0 }, int64_t { 128 }, int64_t { 256 }, int64_t { 0x80 } }) {
        const std::string line = json.extend("{\"offset\": 1}", offset);
        Check(iw::fuzz::IsValidJson(line) && line.front() == '{', "a record line stays a JSON object");
        Check(line.find('\n') == std::string::npos, "a record line stays one line");
    }

    for (const iw::IniSection& section : iw::ParseIniSections(bytes)) {
        Check(section.name.find('\n') == std::string::npos, "a section name holds no line break");
    }

    const iw::RepExtensionFiles files = iw::BuildRepExtensionFiles(bytes, bytes, true);
    Check(files.withoutExtras <= files.records, "no more records without extras than records");
    const size_t sections = iw::ParseIniSections(files.headersDat).size();
    Check(sections == static_cast<size_t>(files.headersDat.empty() ? 0 : files.records),
          "HEADERS.DAT has one section per record");
    return 0;
}
