#pragma once
// The load of the INBOX made while its file is unpacked: the walk reads the bytes as they come
// out of the decoder, and the lists are built on the side, so that opening a packet reads its
// messages once. What it builds becomes the program's PreparedLoad only when the packet is taken
// whole; the next load takes it only when nothing it was built from has changed.

#include "program/ConferenceTables.h"
#include "program/PreparedLoad.h"
#include "store/RecordWalk.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

class StreamedLoad {
public:
    /// A load of the file `fileName` of `size` bytes, as `program`'s next load would make it
    /// (its CollectNames) with the user name and the conference tables of the control file
    /// that comes with it.
    StreamedLoad(const Program& program, std::string fileName, int64_t size, std::string userName,
                 ConferenceTables conferences);
    ~StreamedLoad();
    StreamedLoad(const StreamedLoad&) = delete;
    StreamedLoad& operator=(const StreamedLoad&) = delete;

    /// The file's next bytes.
    void push(std::string_view bytes);

    /// What the load built, none when the bytes that came were not the file's whole size.
    std::optional<PreparedLoad> finish();

private:
    class Walker;
    std::unique_ptr<Walker> walker_;
    RecordStream stream_;
    PreparedLoad made_;
};

/// For the load of the current database from the file `file` just found: when the program's
/// PreparedLoad was made from this very file (name, size and time) with the user name, the
/// conference tables and the CollectNames now in force, and no record filter is set (its
/// decisions were not made then), puts its lists in place as the walk of the file would (the
/// damaged blocks told once for each run), the vote stubs at the offsets `counted` (ascending:
/// the votes counted into their messages) left out as the walk leaves them out, and gives the
/// walk's end and, in `qwkeStarts`, the body starts with QWKE lines the walk met. The
/// PreparedLoad is dropped whether it is taken or not.
std::optional<WalkEnd> TakePreparedLoad(Program& program, const std::filesystem::path& file,
                                        std::vector<QwkeStart>& qwkeStarts,
                                        const std::vector<int64_t>& counted = {});

} // namespace iw
