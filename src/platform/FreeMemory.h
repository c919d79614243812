#pragma once
// Giving freed memory back to the system. A load of a large database builds passing tables
// (the texts collected for a sort, the sort's keys, the grown copies of its lists) that are
// freed when it ends; the allocator keeps such memory for the process, so that a window that
// has read a million messages would hold it for the rest of the run.

namespace iw {

/// Hands the pages of freed heap memory back to the system; the memory in use stays where it
/// is. Costs a walk over the heap's free blocks: for after a large piece of work, not within one.
void ReturnFreedMemory();

} // namespace iw
