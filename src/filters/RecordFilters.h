#pragma once
// The record filter that every database load asks (program/RecordFilter.h), made from the twit
// list and the mail router's rules.

namespace iw {

struct Program;

/// Sets the program's record filter from iw.twt and iw.rte: a message of a twit, while
/// filtering is on, stays out of the lists of every database; a message of the INBOX whose
/// conference a rule of the INBOX's board routes without "Route to generic inbox" stays out
/// of the INBOX's lists. With no entry and no such rule there is no filter at all. Throws
/// FatalFileError when a file cannot be read.
void InstallRecordFilters(Program& program);

/// After the filter changed: loads the current database again and shows the message at the
/// position kept (or tells that the database has no messages left to show); the packet is not
/// opened again. Nothing happens while no database was loaded.
void LoadAgainAfterFilterChange(Program& program);

} // namespace iw
