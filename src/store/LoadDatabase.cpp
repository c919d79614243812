#include "store/LoadDatabase.h"

#include "platform/FatalFileError.h"
#include "program/Dialogs.h"
#include "program/MessageLists.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "store/DatabaseFiles.h"
#include "store/QwkRecord.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace iw {
namespace fs = std::filesystem;

namespace {

/// The walk reads its file in pieces of this size: few system calls, little memory.
constexpr size_t kReadSize = size_t { 1 } << 20;

/// The text without its trailing blanks; a text of blanks only keeps one blank.
std::string_view TrimRight(std::string_view text)
{
    const size_t end = text.find_last_not_of(' ');
    if (end == std::string_view::npos) {
        return text.substr(0, 1);
    }
    return text.substr(0, end + 1);
}

/// A file read once from front to back through one buffer.
class SequentialFile {
public:
    explicit SequentialFile(fs::path path)
        : path_(std::move(path)), fd_(::open(path_.c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat st {};
        if (fd_ < 0) {
            throw FatalFileError("open", path_, errno);
        }
        if (::fstat(fd_, &st) != 0) {
            const int error = errno;
            ::close(fd_);
            throw FatalFileError("open", path_, error);
        }
        size_ = st.st_size;
        // A small database needs no large buffer; a block always fits.
        capacity_ = std::clamp(static_cast<size_t>(std::max<int64_t>(size_, 0)), kBlockSize, kReadSize);
        buffer_ = std::make_unique<char[]>(capacity_);
    }
    SequentialFile(const SequentialFile&) = delete;
    SequentialFile& operator=(const SequentialFile&) = delete;
    ~SequentialFile() { ::close(fd_); }

    /// The file's size when it was opened.
    int64_t size() const { return size_; }

    /// The next `length` bytes (at most one block), valid until the next call.
    std::string_view next(size_t length)
    {
        if (end_ - begin_ < length) {
            fill(length);
        }
        const std::string_view bytes(buffer_.get() + begin_, length);
        begin_ += length;
        return bytes;
    }

    /// Reads past the next `length` bytes.
    void skip(int64_t length)
    {
        while (length > 0) {
            if (begin_ == end_) {
                fill(1);
            }
            const size_t n =
                static_cast<size_t>(std::min<int64_t>(length, static_cast<int64_t>(end_ - begin_)));
            begin_ += n;
            length -= static_cast<int64_t>(n);
        }
    }

private:
    /// Makes at least `wanted` bytes available: keeps what is left, reads as much as fits after it.
    void fill(size_t wanted)
    {
        const size_t left = end_ - begin_;
        std::copy(buffer_.get() + begin_, buffer_.get() + end_, buffer_.get());
        begin_ = 0;
        end_ = left;
        while (end_ < wanted) {
            const ssize_t n = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw FatalFileError("read", path_, errno);
            }
            if (n == 0) {
                throw FatalFileError("read", path_, 0); // shorter than it was when opened
            }
            end_ += static_cast<size_t>(n);
        }
    }

    fs::path path_;
    int fd_;
    int64_t size_ = 0;
    size_t capacity_ = 0;
    std::unique_ptr<char[]> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
};

/// The conference list's entry for `name`: the one equal to it (letters compared without
/// regard to case), or -1. Equality, not a prefix: "Windows - 1" is not "Windows - 12".
int FindConferenceEntry(const StringList& list, std::string_view name)
{
    for (int i = 0; i < list.size(); ++i) {
        if (CompareNoCase(list.at(i), name) == 0) {
            return i;
        }
    }
    return -1;
}

void ReportDamagedBlock(Program& program)
{
    PlaySoundFile(program, kDamagedHeaderSound);
    program.ports.prompter.tell(kDamagedHeaderText);
}

/// Steps 3 to 6 of the load: the walk over the records of `file`. Gives the final position.
int64_t WalkRecords(Program& program, SequentialFile& file, LoadProgress* box)
{
    const int64_t size = file.size();
    int32_t& count = program.run.MessageCount;
    ListFill fill(program);

    file.skip(static_cast<int64_t>(kBlockSize)); // the packet's header, the name block or the BBS id
    int64_t position = static_cast<int64_t>(kBlockSize);
    bool damagedShown = false; // since the last valid record

    while (position < size) {
        if (size - position < static_cast<int64_t>(kBlockSize)) {
            // A tail shorter than a block cannot be a record; the walk ends with it.
            if (!damagedShown) {
                ReportDamagedBlock(program);
            }
            position = size;
        } else {
            const std::string_view block = file.next(kBlockSize);
            SplitListFields(block, program.header);
            const int32_t blocks = program.header.block_count;
            if (IsRecordAt(blocks, position, size)) {
                damagedShown = false;
                program.run.CurrentConference = ParseConference(block);
                AddToLists(program, fill, position);
                const int64_t bodyLength =
                    static_cast<int64_t>(blocks - 1) * static_cast<int64_t>(kBlockSize);
                file.skip(bodyLength); // the body is read, and not otherwise used
                position += static_cast<int64_t>(kBlockSize) + bodyLength;
                ++count;
            } else {
                if (!damagedShown) {
                    ReportDamagedBlock(program);
                    damagedShown = true;
                }
                position += static_cast<int64_t>(kBlockSize); // only this block is passed over
            }
        }
        if (box && count % 10 == 0) {
            box->show(position, size, count);
        }
    }
    fill.finish();
    return position;
}

} // namespace

std::string_view ShortName(std::string_view field)
{
    const size_t first = field.find(' ');
    if (first == std::string_view::npos) {
        return field;
    }
    const size_t second = field.find(' ', first + 1);
    return second == std::string_view::npos ? field : field.substr(0, second);
}

std::string BuildEntryText(const CurrentHeader& header)
{
    const std::string_view from = ShortName(header.field(HeaderField::from));
    const std::string_view to = ShortName(header.field(HeaderField::to));
    const std::string& subject = header.field(HeaderField::subject);
    std::string entry;
    entry.reserve(from.size() + to.size() + subject.size() + 6);
    entry.append(from).append(" > ").append(to).append(" : ").append(subject);
    return entry;
}

bool IsAddressedTo(const CurrentHeader& header, std::string_view userName)
{
    if (userName.empty()) {
        return false;
    }
    return CompareNoCase(TrimRight(header.field(HeaderField::to)), userName) == 0 ||
           ContainsNoCase(header.field(HeaderField::subject), userName);
}

ListFill::ListFill(Program& program)
    : program_(program), userName_(TrimRight(program.settings.PacketInfo[PacketInfoTexts::UserName])),
      collectNames_(program.run.CollectNames)
{
    if (collectNames_) {
        names_.emplace(program.lists.NameList);
        subjects_.emplace(program.lists.SubjectList);
    }
    if (userName_ == " ") {
        userName_.clear(); // a name of blanks only is no name
    }
}

void ListFill::finish()
{
    MessageLists& lists = program_.lists;
    entries_.shrink_to_fit();
    lists.MessageList.assign(std::move(entries_));
    entries_ = {};
    lists.OffsetList.shrink_to_fit();
    lists.AddressedToUser.shrink_to_fit();
    if (collectNames_) {
        names_->commit();
        subjects_->commit();
    }
}

void AddToLists(Program& program, ListFill& fill, int64_t offset)
{
    MessageLists& lists = program.lists;
    const CurrentHeader& header = program.header;

    // 1. The first record of each conference gives its entry; one that comes back keeps it.
    const int32_t conference = program.run.CurrentConference;
    if (conference != fill.lastConference_) {
        fill.lastConference_ = conference;
        // A number met before in this walk has its entry already: its name does not change.
        std::vector<bool>& listed = fill.conferencesListed_;
        const bool word = conference >= 0 && conference <= 0xFFFF; // as a header holds it
        const auto number = static_cast<size_t>(word ? conference : 0);
        if (!word || number >= listed.size() || !listed[number]) {
            std::string name = program.conferences.NameOf(conference);
            if (FindConferenceEntry(lists.ConferenceList, name) < 0) {
                const int at = lists.ConferenceList.addSorted(std::move(name));
                lists.ConferenceOffsetList.insert(lists.ConferenceOffsetList.begin() + at, offset);
            }
            if (word) {
                listed.resize(std::max(listed.size(), number + 1));
                listed[number] = true;
            }
        }
    }

    // 2. The record's entry and its offset (and, for the personal list, whether it is to the user).
    fill.entries_.push_back(BuildEntryText(header));
    lists.OffsetList.push_back(offset);
    lists.AddressedToUser.push_back(IsAddressedTo(header, fill.userName_));

    // 3. Names and subjects, during the first load of the run only.
    if (fill.collectNames_) {
        for (HeaderField field : { HeaderField::to, HeaderField::from }) {
            const std::string_view name = TrimRight(header.field(field));
            if (!name.empty()) {
                fill.names_->add(name);
            }
        }
        const std::string_view subject = TrimRight(header.field(HeaderField::subject));
        if (!subject.empty()) {
            fill.subjects_->add(subject);
        }
    }
}

void LoadDatabase(Program& program)
{
    // 1. The box is shown and painted before the lists are emptied.
    const std::unique_ptr<LoadProgress> box = program.ports.dialogs.openLoadProgress(program);
    MessageLists& lists = program.lists;
    lists.MessageList.clear();
    lists.OffsetList.clear();
    lists.AddressedToUser.clear();
    lists.ConferenceList.clear();
    lists.ConferenceOffsetList.clear();
    lists.ToAllList.clear();
    program.run.MessageCount = 0;

    // 2-6. A file of its first block only holds no record.
    int64_t position = 0;
    int64_t size = 0;
    if (const std::optional<fs::path> path = FindCurrentDatabase(program)) {
        SequentialFile file(*path);
        size = file.size();
        if (size > static_cast<int64_t>(kBlockSize)) {
            position = WalkRecords(program, file, box.get());
        }
    }

    // 7-8. The box shows the final position and count, and closes.
    program.settings.PacketInfo[PacketInfoTexts::Messages] = std::to_string(program.run.MessageCount);
    program.run.CollectNames = false;
    if (box) {
        box->show(position, size, program.run.MessageCount);
    }
}

} // namespace iw
