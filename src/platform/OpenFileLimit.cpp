/*
 * Lifts the process's soft limit on open files towards the number needed, and words the message
 * for a start that must be given up.
 */
#include "platform/OpenFileLimit.h"

#include <sys/resource.h>

namespace iw {

long RaiseOpenFileLimit(long needed)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return needed; // nothing known: the start goes on
    }
    const auto wanted = static_cast<rlim_t>(needed);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        rlimit raised = limit;
        // With 64 needed and a hard limit of 48, the soft limit becomes 48, so the caller still
        // has to compare the result with its need.
        raised.rlim_cur =
            limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= wanted ? wanted : limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    // RLIM_INFINITY need not fit a long, so no limit is given as `needed`.
    return limit.rlim_cur == RLIM_INFINITY ? needed : static_cast<long>(limit.rlim_cur);
}

std::string OpenFileLimitReport(long limit, long needed)
{
    return "Inkwagon cannot start: it may open only " + std::to_string(limit) +
           " files at a time, and it needs at least " + std::to_string(needed) +
           ".\nRaise the limit (for example with \"ulimit -n 1024\" in the shell that starts it) and "
           "start Inkwagon again.\n";
}

} // namespace iw
