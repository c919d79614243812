#pragma once
// The extras of the database in hand: where its side files are, the index a load builds from
// them, and the extras of one message as it is shown.
//
// The INBOX's extras are the HEADERS.DAT and VOTING.DAT that the packet left in the WORK
// directory, read where they lie (they go when the next packet replaces WORK, as MESSAGES.DAT
// does). A folder database FOLDER.DB keeps the extras of the messages saved into it in its own
// side file FOLDER.HDR beside it, in the form of HEADERS.DAT, keyed by the messages' header
// offsets in the folder (see FolderExtras.h). The OUTBOX's are those the outbox writer keeps in
// WORK/<BBSID>.HDR (ReplyExtras.h).

#include "program/CurrentHeader.h"
#include "program/DatabaseRef.h"
#include "program/ExtrasIndex.h"
#include "program/PreparedLoad.h"
#include "program/QwkeStart.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kHeadersFileName = "HEADERS.DAT";
inline constexpr std::string_view kVotingFileName = "VOTING.DAT";
inline constexpr std::string_view kToReaderFileName = "TOREADER.EXT";
/// The extension of a folder database's side file.
inline constexpr std::string_view kFolderExtrasExtension = ".HDR";

/// The most of a side file that is read: far above the HEADERS.DAT of any packet.
inline constexpr uint64_t kSideFileLimit = uint64_t { 1 } << 30;

/// The whole To, From and Subject of a message whose header fields are shorter, as a load needs
/// them for the long entry texts.
struct LongFields {
    int64_t offset = 0;
    std::array<std::string, 3> values; ///< To, Sender, Subject as the section gives them
    bool utf8 = false;
};

/// What a load builds from the side files before its walk.
struct ExtrasBuild {
    ExtrasIndex index;
    /// By offset ascending; only messages with a long or UTF-8 field.
    std::vector<LongFields> longFields;
};

/// The index of a headers side file built from its bytes as they come, in pieces of any size,
/// in one pass over them: each section's place, ids and Utf8, and the To, Sender and Subject
/// longer than a header's fields; nothing else of the file is kept.
class HeadersIndexBuilder {
public:
    /// `expectedSize`: the file's size, for the room the index takes at once (0: not known).
    explicit HeadersIndexBuilder(uint64_t expectedSize = 0);
    ~HeadersIndexBuilder();
    HeadersIndexBuilder(const HeadersIndexBuilder&) = delete;
    HeadersIndexBuilder& operator=(const HeadersIndexBuilder&) = delete;

    /// The file's next bytes.
    void push(std::string_view bytes);
    /// The index of the bytes pushed and of the VOTING.DAT text `votingText`, as
    /// BuildExtrasIndex gives it for the whole text. The builder is spent.
    ExtrasBuild finish(std::string_view votingText, std::filesystem::path headersFile);

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// The reading of the packet's HEADERS.DAT that the unpack begins as the file's bytes come out
/// of the decoder (Program::preparedHeaders); the load of the INBOX finishes it.
struct PreparedHeadersIndex final : PreparedSideFile::Work {
    explicit PreparedHeadersIndex(uint64_t expectedSize) : builder(expectedSize) {}
    HeadersIndexBuilder builder;
};

/// The index of a database's side files from their texts (either may be empty): one entry per
/// HEADERS.DAT section named by a hex offset, with its ids and Utf8; one per VOTING.DAT item.
/// A vote or closing whose target (a poll by id or Message-ID, else a message by Message-ID)
/// is in the texts is counted into it and hidden; one for a missing target stays a message.
/// `headersFile` is kept as the file the sections are read from again.
ExtrasBuild BuildExtrasIndex(std::string_view headersText, std::string_view votingText,
                             std::filesystem::path headersFile = {});

/// The index of the side files at `headers` and `voting` (either may be missing or none): what
/// BuildExtrasIndex gives for their texts. A side file that is not an ordinary file within
/// kSideFileLimit counts as missing.
ExtrasBuild ReadExtrasIndex(const std::optional<std::filesystem::path>& headers,
                            const std::optional<std::filesystem::path>& voting);

/// The headers side file of `database` (found at `databaseFile`): WORK's HEADERS.DAT for the
/// INBOX, FOLDER.HDR beside a folder database, <BBSID>.HDR beside the OUTBOX. The file need not
/// exist.
std::optional<std::filesystem::path> HeadersSideFile(const Program& program, const DatabaseRef& database,
                                                     const std::filesystem::path& databaseFile);

/// Sets program.board from the packet in WORK: HEADERS.DAT, TOREADER.EXT and VOTING.DAT, each
/// there or not, and TOREADER.EXT's alias and conference flags.
void ReadBoardExtensions(Program& program);

/// Builds the extras of the current database found at `databaseFile` (program.extrasIndex stays
/// empty for a database without side files); empties the threads. Side files that cannot be
/// read as text (not ordinary files, too large) give no extras. The INBOX's HEADERS.DAT is read
/// from the file unless program.preparedHeaders was made from that very file (name, size and
/// time); the prepared reading is dropped either way.
ExtrasBuild LoadExtrasIndex(Program& program, const DatabaseRef& database,
                            const std::filesystem::path& databaseFile);

/// The message list's entry of a record with its whole fields, in UTF-8: from " > " to " : "
/// subject, each whole field where `fields` gives one, else the header's (code page 437
/// decoded, trailing blanks off).
std::string LongEntryText(const CurrentHeader& header, const LongFields& fields);

/// Adds to `index.longEntries` the entries of the records whose body begins with QWKE lines
/// (`starts`, in file order) giving a field longer than the header's (one the header's field,
/// trailing blanks off, begins, letters compared without regard to case, as the header strip
/// shows it): the whole fields of `longFields` (HEADERS.DAT, by offset ascending) first, the
/// QWKE lines' for the others. The lines are read as UTF-8 for a record the index marks Utf8.
void AddQwkeLongEntries(ExtrasIndex& index, const std::vector<LongFields>& longFields,
                        const std::vector<QwkeStart>& starts);

/// Whether a record is a vote stub of the kind a board sends: status "V" and one block.
bool IsVotingStub(std::string_view headerBlock, int32_t blocks);

/// The extras the index gives for the record at `offset`: its section (read through
/// `readSection(at, length)`, which gives "" for one it cannot read), then its voting item.
MessageExtras IndexedExtras(const ExtrasIndex& index, int64_t offset,
                            const std::function<std::string(int64_t, uint32_t)>& readSection);

/// IndexedExtras with the section read from the index's headers side file (a file gone or
/// unreadable since the index was built gives the voting item only).
MessageExtras RecordExtras(const ExtrasIndex& index, int64_t offset);

/// Takes the QWKE lines at the top of `body` into the fields the extras do not have yet; gives
/// where the text to show begins.
size_t TakeQwkeInto(MessageExtras& extras, std::string_view body);

/// The bytes shown for a message with these extras: the body after its QWKE lines (taken into
/// the extras); for a poll, a vote or a closing, and for a vote stub the packet tells nothing
/// more about, VotingText in place of the empty body.
std::string ShownBody(MessageExtras& extras, std::string_view headerBlock, std::string body);

/// Fills program.extras for the message whose header block lies at `offset` and whose body is
/// `body`, the current header being its header: the section of the side file, the voting item,
/// then the QWKE lines at the top of the body (for fields the section did not give). Gives
/// where the text to show begins in `body` (after the QWKE lines). A section that cannot be
/// read gives no extras; nothing here fails the showing of the message.
size_t FillShownExtras(Program& program, int64_t offset, std::string_view body);

/// The text shown in place of the empty body of a poll, a vote or a closing (program.extras
/// telling which), in the message's encoding with its line ends; empty for a message. A vote
/// stub without its item (no VOTING.DAT, or none for it) says that what it is about is not known.
std::string VotingText(const MessageExtras& extras);

/// A whole field as code page 437 bytes (the header strip, the send dialog): as it stands for a
/// code page 437 message, decoded from UTF-8 for a UTF-8 one, a character code page 437 lacks
/// (or a malformed sequence) shown as "?".
std::string WholeFieldBytes(const MessageExtras& extras, std::string_view whole);

/// The whole form of a header field that `whole` continues: `whole` (WholeFieldBytes) when
/// the field without its trailing blanks begins it (letters compared without regard to case)
/// and it is longer, or the message is UTF-8; else the field as it stands. The test keeps
/// extras that belong to another message from being shown.
std::string WholeOr(const MessageExtras& extras, std::string_view whole, std::string_view field);

/// The section of a folder database's side file that keeps `extras` with the record at
/// `offset`; empty when the extras say nothing or are not a message's. The fields stay in the
/// record's encoding (UTF-8 with Utf8 kept for a UTF-8 message, whose text the folder keeps as
/// UTF-8 too; else code page 437).
std::string FolderSectionText(const MessageExtras& extras, int64_t offset);

/// Adds `sections` (FolderSectionText, one after another) to the side file FOLDER.HDR of the
/// folder database `folderFile` (made when it is not there) through the safe-write path, in one
/// write; nothing is written for none. Throws FatalFileError.
void AppendFolderSections(const std::filesystem::path& folderFile, std::string_view sections);

/// Keeps the extras of the message in hand with the record just appended at `offset` to the
/// folder database `folderFile`: AppendFolderSections of its FolderSectionText.
void AppendFolderExtras(const MessageExtras& extras, const std::filesystem::path& folderFile, int64_t offset);

/// A side file's text after the record at `removed` (`length` bytes) has left its database: the
/// section of that record goes (with the item section that follows it in VOTING.DAT), the
/// sections of the records after it are renamed `length` bytes lower, all else stays as it was.
std::string RekeySections(std::string_view text, int64_t removed, int64_t length);

/// Rewrites the side files of the current database (found at `databaseFile`) after the record
/// at `removed` (`length` bytes) has left it (RekeySections), each through the safe-write path;
/// a side file that is not there is left alone. Throws FatalFileError.
void RekeySideFiles(const Program& program, const std::filesystem::path& databaseFile, int64_t removed,
                    int64_t length);

/// Fills program.extras as FillShownExtras does and gives ShownBody: the bytes the view
/// composes for the message.
std::string BodyToShow(Program& program, int64_t offset, std::string_view headerBlock, std::string body);

} // namespace iw
