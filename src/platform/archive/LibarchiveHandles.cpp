/*
 * Ties each libarchive allocation to its matching free call, so early returns release it too, and
 * copies error text out of the library's storage.
 */
#include "platform/archive/LibarchiveHandles.h"

#include <archive.h>
#include <archive_entry.h>

#include <cctype>

namespace iw {

ArchiveReader::ArchiveReader() : a_(archive_read_new()) {}
ArchiveReader::~ArchiveReader()
{
    archive_read_free(a_);
}

ArchiveWriter::ArchiveWriter() : a_(archive_write_new()) {}
ArchiveWriter::~ArchiveWriter()
{
    archive_write_free(a_);
}

EntryHolder::EntryHolder() : e_(archive_entry_new()) {}
EntryHolder::~EntryHolder()
{
    archive_entry_free(e_);
}

std::string ArchiveError(archive* a)
{
    const char* text = archive_error_string(a);
    // The library gives null when no error is recorded, and a std::string must not be built from
    // null.
    std::string message = text != nullptr ? text : "unknown error";
    // The cast keeps bytes from 0x80 up from reaching isspace as negative values, which is
    // undefined.
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) {
        message.pop_back();
    }
    return message;
}

} // namespace iw
