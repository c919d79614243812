// The loading walk over a whole file: the input is the INBOX (MESSAGES.DAT) of a program over
// the test ports, in a fresh start-up directory. The current database is loaded, then the
// first, a few next, the last and the previous messages are shown (each read again from its
// offset, its body rendered). Checks the lists against a walk written apart from the loader.

#include "reader/Navigation.h"
#include "shell/Program.h"
#include "store/MessageLists.h"
#include "store/QwkRecord.h"
#include "support/FuzzChecks.h"
#include "support/TestProgram.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using iw::fuzz::Check;

/// The header offsets of the records of `file`: from the second block on, a block whose block
/// count gives a record lying wholly inside the file is one, any other block is passed over.
std::vector<int64_t> RecordOffsets(std::string_view file)
{
    std::vector<int64_t> offsets;
    const auto size = static_cast<int64_t>(file.size());
    constexpr auto block = static_cast<int64_t>(iw::kBlockSize);
    for (int64_t at = block; size - at >= block;) {
        const int32_t count = iw::ParseBlockCount(file.substr(static_cast<size_t>(at), iw::kBlockSize));
        if (count >= 1 && count <= (size - at) / block) {
            offsets.push_back(at);
            at += count * block;
        } else {
            at += block;
        }
    }
    return offsets;
}

bool IsSubsequence(const std::vector<int64_t>& part, const std::vector<int64_t>& whole)
{
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view file = iw::fuzz::Bytes(data, size);
    iw::test::TestProgram t;
    iw::Program& program = t.program;
    program.paths.WorkDir = t.file("WORK").string();
    iw::test::WriteFile(t.file("WORK") / "MESSAGES.DAT", file);
    program.settings.DatabaseKind = iw::DatabaseType::inbox;
    program.settings.DatabaseFile = "MESSAGES.DAT";
    program.settings.PacketInfo[iw::PacketInfoTexts::UserName] = "SYSOP";

    iw::LoadCurrentDatabase(program);

    const iw::MessageLists& lists = program.lists;
    const std::vector<int64_t> expected =
        size > iw::kBlockSize ? RecordOffsets(file) : std::vector<int64_t> {};
    Check(lists.OffsetList == expected, "the walk finds every record and only records");
    Check(program.run.MessageCount == static_cast<int32_t>(expected.size()),
          "MessageCount counts the records");
    Check(lists.MessageList.size() == static_cast<int>(expected.size()), "an entry per record");
    Check(lists.AddressedToUser.size() == expected.size(), "a personal mark per record");
    Check(lists.ConferenceList.size() == static_cast<int>(lists.ConferenceOffsetList.size()),
          "a conference offset per conference");
    Check(IsSubsequence(lists.PersonalList, lists.OffsetList), "personal messages are messages");
    Check(IsSubsequence(lists.ToAllList, lists.OffsetList), "messages to ALL are messages");
    Check(program.run.PersonalCount == static_cast<int32_t>(lists.PersonalList.size()), "PersonalCount");
    Check(program.run.ToAllCount == static_cast<int32_t>(lists.ToAllList.size()), "ToAllCount");
    for (int64_t offset : lists.ConferenceOffsetList) {
        Check(std::binary_search(expected.begin(), expected.end(), offset),
              "a conference begins at a record");
    }
    Check(program.settings.PacketInfo[iw::PacketInfoTexts::Messages] == std::to_string(expected.size()),
          "the Messages text");

    iw::ShowFirstMessage(program);
    for (int i = 0; i < 4; ++i) {
        iw::ShowNextMessage(program);
    }
    iw::ShowLastMessage(program);
    iw::ShowPreviousMessage(program);
    Check(program.ports.messageArea.text().size() <=
              static_cast<size_t>(program.ports.messageArea.capacity()),
          "the message area within its capacity");
    return 0;
}
