#pragma once
// Loading a database: one walk over its file, front to back, that fills the message lists. The
// database itself is never held in memory; the lists keep, for every valid record, its entry
// text and the offset of its header block.

#include "program/CurrentHeader.h"
#include "program/StringList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kDamagedHeaderSound = "ohgodamn.wav";
inline constexpr std::string_view kDamagedHeaderText =
    "Message header size error in database.\r\nExecute database pack on this database.";

/// A name field up to, not including, its second blank; the whole field when it holds fewer
/// than two blanks. "JOHN SMITH" and blanks gives JOHN SMITH, "SYSOP" and blanks gives "SYSOP ",
/// "JOHN Q PUBLIC" gives JOHN Q.
std::string_view ShortName(std::string_view field);

/// The message list's entry of a record: ShortName(from) " > " ShortName(to) " : " subject,
/// the subject as held, with its trailing blanks.
std::string BuildEntryText(const CurrentHeader& header);

/// Whether a record is to the user `userName` (without trailing blanks): the user name is its
/// whole to field without trailing blanks, or occurs in its subject, letters compared without
/// regard to case. An empty user name is nobody's.
bool IsAddressedTo(const CurrentHeader& header, std::string_view userName);

/// What one walk gathers besides the lists it appends to at once: the message list's entries
/// (handed over whole at the end), the names and subjects to add, the last conference met.
class ListFill {
public:
    explicit ListFill(Program& program);
    ListFill(const ListFill&) = delete;
    ListFill& operator=(const ListFill&) = delete;

    /// Whether the records that follow may yet leave the lists at the end (vote stubs, before
    /// it is known which are counted into their messages): their names and subjects are offered
    /// so that finish can withdraw them.
    void offerWithdrawably(bool withdrawable) { withdrawable_ = withdrawable; }

    /// Hands the gathered entries to the message list, the name list and the subject list; the
    /// records at the offsets `withdrawn` (ascending, each offered withdrawably) leave the entry,
    /// offset and personal lists, and their names and subjects are withdrawn.
    void finish(const std::vector<int64_t>& withdrawn = {});

private:
    friend void AddToLists(Program& program, ListFill& fill, int64_t offset);

    Program& program_;
    std::string userName_;
    bool collectNames_;
    bool withdrawable_ = false;
    int32_t lastConference_ = -1;
    /// The conference numbers whose entry the conference list already holds (one name each).
    std::vector<bool> conferencesListed_;
    TextTable entries_;                        ///< the message list's entry texts
    std::optional<SortedPrefixFill> names_;    ///< while CollectNames is on
    std::optional<SortedPrefixFill> subjects_; ///< while CollectNames is on
};

/// The list work for one valid record whose header block lies at `offset`, from the current
/// header's to, from and subject and the run state's CurrentConference: a conference met for
/// the first time gets its entry in the conference list (sorted) with this offset; the entry
/// text, the offset and whether it is to the user are appended; and, while CollectNames is on,
/// to and from go to the name list and the subject to the subject list, each without trailing
/// blanks and unless an entry already begins with it.
void AddToLists(Program& program, ListFill& fill, int64_t offset);

/// Opens the progress box and walks the current database (settings DatabaseKind and
/// DatabaseFile): empties the message, offset, conference, conference offset and to-ALL lists,
/// then reads every block after the first once, in large sequential reads. A block whose block
/// count gives a record lying wholly inside the file is a record (AddToLists); any other block
/// is damaged and passed over alone, with "ohgodamn.wav" and kDamagedHeaderText once for each run
/// of damaged blocks. A record the program's record filter keeps out (LeavesOut) gets no entry
/// and is not counted. A missing file, or one of 128 bytes or less, loads nothing. Afterwards
/// MessageCount is the number of records, the PacketInfo "Messages" text its decimal text, and
/// CollectNames is off. The box is updated whenever the count is a multiple of ten, and at the
/// end, and closes by itself. Throws FatalFileError when the file cannot be read.
void LoadDatabase(Program& program);

} // namespace iw
