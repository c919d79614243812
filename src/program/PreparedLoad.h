#pragma once
// A load of the INBOX made ahead, while its file was being unpacked: the lists the walk built and
// what they were built from. It waits for the next load, which takes it instead of reading the
// file again when it would read that same file with the same control file (store/StreamedLoad.h
// makes one and takes it); any other load drops it.

#include "program/ConferenceTables.h"
#include "program/CurrentHeader.h"
#include "program/MessageLists.h"
#include "program/QwkeStart.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace iw {

struct PreparedLoad {
    /// The lists' last step, which waits for the packet's side files: given the offsets
    /// (ascending) of the records that are counted into other messages (votes, known only once
    /// VOTING.DAT has been read), fills the load's lists, header, last conference and count as
    /// the walk would have left them without those records that are vote stubs.
    struct Completion {
        virtual ~Completion() = default;
        virtual void complete(PreparedLoad& load, const std::vector<int64_t>& counted) = 0;
    };

    // What the lists were built from.
    std::string fileName;                        ///< the INBOX file, as written into WORK
    int64_t fileSize = 0;                        ///< its size
    std::filesystem::file_time_type fileTime {}; ///< its time as written into WORK
    std::string userName;                        ///< Program::userName as the walk took it
    ConferenceTables conferences;                ///< the tables the walk named conferences from
    bool collectNames = false;                   ///< whether the walk filled the name and subject lists

    // What a load of the file would leave.
    MessageLists lists;                ///< the lists a load fills; the others are empty
    CurrentHeader header;              ///< the last record's list fields (SplitListFields)
    int32_t lastConference = 0;        ///< the last record's conference
    int32_t messageCount = 0;          ///< before the completion: with every vote stub
    int32_t damagedRuns = 0;           ///< runs of damaged blocks met, each to be told once
    std::vector<QwkeStart> qwkeStarts; ///< the bodies met that begin with QWKE lines
    /// Until taken: what fills the lists, the header, the last conference and the count.
    std::unique_ptr<Completion> completion;
};

/// A side file's reading begun while the packet was unpacked (the index of HEADERS.DAT, built
/// as its bytes came out of the decoder), with the file it was made from. The load of the INBOX
/// that follows takes it when it reads that very file; any other load drops it.
struct PreparedSideFile {
    /// What the reading made so far, of a type the floor that reads the file knows.
    struct Work {
        virtual ~Work() = default;
    };

    std::string fileName;                        ///< as written into WORK
    int64_t fileSize = 0;                        ///< its size
    std::filesystem::file_time_type fileTime {}; ///< its time as written into WORK
    std::unique_ptr<Work> work;
};

} // namespace iw
