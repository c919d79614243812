#pragma once
// File helpers shared by every subsystem. All of them report failures by throwing
// FatalFileError, unless they say otherwise.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

/// True when `name` matches the DOS wildcard `mask` ("*" any run, "?" any one character),
/// letters compared without regard to case. "*.?w?" matches "BOARD.QWK" and "b.qwe". As in a
/// DOS search, a name without an extension has an empty one, which a mask ending in ".*"
/// covers: "welcome.*" matches WELCOME, and "*.*" matches every name.
bool MatchesMask(std::string_view name, std::string_view mask);

/// The names of the entries of `dir` (files, directories, hidden ones included) that match
/// `mask`, sorted. An unreadable or missing directory gives an empty list.
std::vector<std::string> FindMatching(const std::filesystem::path& dir, std::string_view mask);

/// The entry of `dir` whose name equals `name` without regard to case (an exact match wins),
/// so "control.dat" finds CONTROL.DAT. No value when there is none.
std::optional<std::filesystem::path> FindEntry(const std::filesystem::path& dir, std::string_view name);

/// The file a packet brings under the QWK name `name` (such as "CONTROL.DAT"), by the one rule
/// that the program and inkwagon-tool share: the name in upper case exactly, else the first, in
/// sorted order, of the names equal to it without regard to case. Only regular files (not
/// links, folders or devices) count. No value when there is none.
std::optional<std::filesystem::path> FindPacketFile(const std::filesystem::path& dir, std::string_view name);

/// Whether any entry (file or directory) exists at `path`; never throws.
bool EntryExists(const std::filesystem::path& path);

/// The whole content of a file the program keeps itself (a reply file it appends to, files the
/// tests look at). Files from outside go through TextFileReader instead. Throws FatalFileError
/// when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

/// Replaces `path` with `bytes` as one step: the bytes go to a temporary file in the same
/// directory, which is flushed, synced and renamed over the old file, and the directory is
/// synced. A crash leaves the old file or the new one, never a part. Throws FatalFileError.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

/// Appends `bytes` with one write and syncs the file; on failure the file is cut back to its
/// old length before FatalFileError is thrown, so it never holds a part of `bytes`.
void AppendAndSync(const std::filesystem::path& path, std::string_view bytes);

/// Appends `bytes` so that a crash at any moment leaves the file as it was or with all of
/// `bytes`: a file of up to `rewriteLimit` bytes is rewritten whole through WriteFileAtomically
/// (a reply file stays small); a larger one gets AppendAndSync, whose one write a crash could in
/// rare cases leave cut. Throws FatalFileError and then leaves the file as it was.
void AppendAtomically(const std::filesystem::path& path, std::string_view bytes,
                      uintmax_t rewriteLimit = uintmax_t { 64 } << 20);

/// Syncs a file that was written through other means (such as a rewrite into a temporary file).
void SyncFile(const std::filesystem::path& path);

/// Renames `from` to `to`, replacing `to`. Throws FatalFileError.
void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

/// RenameFile without the sync of the folder: for a batch of renames into one folder, which the
/// caller syncs once after the last (SyncFolder). Throws FatalFileError.
void RenameFileUnsynced(const std::filesystem::path& from, const std::filesystem::path& to);

/// Syncs the entries of the folder `dir` (best effort: some file systems refuse).
void SyncFolder(const std::filesystem::path& dir);

/// Moves the file `file` into the directory `dir`. When `dir` already holds an entry of that
/// name (without regard to case), the moved file takes the first free name made of its stem and
/// the extensions .001, .002, ... so nothing is lost. Gives the new path. Throws FatalFileError.
std::filesystem::path MoveIntoDirectoryKeepingBoth(const std::filesystem::path& file,
                                                   const std::filesystem::path& dir);

/// Makes the directory `dir` when no entry of that path exists. Throws FatalFileError.
void CreateDirectoryIfMissing(const std::filesystem::path& dir);

} // namespace iw
