// The loading walk over a whole file: the input is the INBOX (MESSAGES.DAT) of a program over
// the test ports, in a fresh start-up directory. The current database is loaded, then the
// first, a few next, the last and the previous messages are shown (each read again from its
// offset, its body rendered). Checks the lists against a walk written apart from the loader.

#include "program/MessageLists.h"
#include "program/Program.h"
#include "reader/Navigation.h"
#include "store/LoadDatabase.h"
#include "store/QwkRecord.h"
#include "support/FuzzChecks.h"
#include "support/TestProgram.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using iw::fuzz::Check;

/// What a walk over a file finds, written apart from the loader.
struct Walk {
    /// The header offsets of the records.
    std::vector<int64_t> offsets;
    /// The runs of damaged blocks (a tail shorter than a block counts as a damaged block).
    int damagedRuns = 0;
};

/// From the second block on, a block whose block count gives a record lying wholly inside the
/// file is one; any other block is damaged and passed over alone.
Walk WalkFile(std::string_view file)
{
    Walk walk;
    const auto size = static_cast<int64_t>(file.size());
    constexpr auto block = static_cast<int64_t>(iw::kBlockSize);
    bool inDamage = false;
    for (int64_t at = block; at < size;) {
        if (size - at < block) {
            walk.damagedRuns += inDamage ? 0 : 1;
            break;
        }
        const int32_t count = iw::ParseBlockCount(file.substr(static_cast<size_t>(at), iw::kBlockSize));
        if (count >= 1 && count <= (size - at) / block) {
            walk.offsets.push_back(at);
            at += count * block;
            inDamage = false;
        } else {
            walk.damagedRuns += inDamage ? 0 : 1;
            inDamage = true;
            at += block;
        }
    }
    return walk;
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
    program.settings.PacketInfo[iw::PacketInfoTexts::user_name] = "SYSOP";

    iw::LoadCurrentDatabase(program);

    const iw::MessageLists& lists = program.lists;
    const Walk walk = size > iw::kBlockSize ? WalkFile(file) : Walk {};
    const std::vector<int64_t>& expected = walk.offsets;
    Check(lists.OffsetList == expected, "the walk finds every record and only records");
    Check(program.run.MessageCount == static_cast<int32_t>(expected.size()),
          "MessageCount counts the records");
    const std::vector<std::string> told = t.prompter.messages();
    Check(std::count(told.begin(), told.end(), iw::kDamagedHeaderText) == walk.damagedRuns,
          "damage is told once for each run of damaged blocks");
    Check(lists.MessageList.size() == static_cast<int>(expected.size()), "an entry per record");
    Check(lists.AddressedToUser.size() == expected.size(), "a personal mark per record");
    Check(lists.ConferenceList.size() == static_cast<int>(lists.ConferenceOffsetList.size()),
          "a conference offset per conference");
    Check(IsSubsequence(lists.PersonalList, lists.OffsetList), "personal messages are messages");
    Check(IsSubsequence(lists.ToAllList, lists.OffsetList), "messages to ALL are messages");
    Check(program.run.PersonalCount == static_cast<int32_t>(lists.PersonalList.size()), "PersonalCount");
    Check(program.run.ToAllCount == static_cast<int32_t>(lists.ToAllList.size()), "ToAllCount");
    // Each record's entry, its mark for the user, and the conferences met, each listed (by the
    // number's decimal text, as no control file names them) with its first record.
    std::map<std::string, int64_t> conferences;
    for (size_t i = 0; i < expected.size() && i < lists.AddressedToUser.size(); ++i) {
        iw::CurrentHeader header;
        const std::string_view block = file.substr(static_cast<size_t>(expected[i]), iw::kBlockSize);
        iw::SplitHeader(block, header);
        Check(lists.MessageList.at(static_cast<int>(i)) == iw::BuildEntryText(header),
              "the entry of a record");
        Check(lists.AddressedToUser[i] == iw::IsAddressedTo(header, "SYSOP"),
              "the personal mark of a record");
        conferences.emplace(std::to_string(header.conference), expected[i]);
    }
    Check(lists.ConferenceList.size() == static_cast<int>(conferences.size()), "an entry per conference met");
    for (int i = 0;
         i < lists.ConferenceList.size() && i < static_cast<int>(lists.ConferenceOffsetList.size()); ++i) {
        const auto found = conferences.find(std::string(lists.ConferenceList.at(i)));
        Check(found != conferences.end() &&
                  found->second == lists.ConferenceOffsetList[static_cast<size_t>(i)],
              "a conference listed with its first record");
    }
    Check(program.settings.PacketInfo[iw::PacketInfoTexts::messages] == std::to_string(expected.size()),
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
