#pragma once
// Owners of libarchive's reader, writer and entry objects, and the text of its last error.

#include <string>

struct archive;
struct archive_entry;

namespace iw {

/// A libarchive reader, freed with the object.
class ArchiveReader {
public:
    ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;
    ~ArchiveReader();
    archive* get() const { return a_; }

private:
    archive* a_;
};

/// A libarchive writer, freed with the object.
class ArchiveWriter {
public:
    ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;
    ~ArchiveWriter();
    archive* get() const { return a_; }

private:
    archive* a_;
};

/// A libarchive entry, freed with the object.
class EntryHolder {
public:
    EntryHolder();
    EntryHolder(const EntryHolder&) = delete;
    EntryHolder& operator=(const EntryHolder&) = delete;
    ~EntryHolder();
    archive_entry* get() const { return e_; }

private:
    archive_entry* e_;
};

/// libarchive's text for the last error of `a`, without trailing white space.
std::string ArchiveError(archive* a);

} // namespace iw
