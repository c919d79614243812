// The open-file limit is raised to what the program needs when the hard limit allows it, and a
// limit too low is reported with the number in force.

#include "platform/OpenFileLimit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace iw {
namespace {

/// Sets the soft limit of open files for the test's length, and puts the old one back.
class SoftFileLimit {
public:
    explicit SoftFileLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = soft;
        ok_ = ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    }
    ~SoftFileLimit() { ::setrlimit(RLIMIT_NOFILE, &old_); }
    SoftFileLimit(const SoftFileLimit&) = delete;
    SoftFileLimit& operator=(const SoftFileLimit&) = delete;
    bool ok() const { return ok_; }
    rlim_t hard() const { return old_.rlim_max; }

private:
    rlimit old_ {};
    bool ok_ = false;
};

rlim_t SoftLimitNow()
{
    rlimit limit {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

TEST(OpenFileLimit, ALowSoftLimitIsRaisedToWhatIsNeededAndAHigherOneStays)
{
    SoftFileLimit low(20);
    ASSERT_TRUE(low.ok());
    if (low.hard() != RLIM_INFINITY && low.hard() < static_cast<rlim_t>(kOpenFilesNeeded)) {
        GTEST_SKIP() << "the hard limit is below what the program needs";
    }
    EXPECT_EQ(RaiseOpenFileLimit(), kOpenFilesNeeded);
    EXPECT_EQ(SoftLimitNow(), static_cast<rlim_t>(kOpenFilesNeeded));
    EXPECT_EQ(RaiseOpenFileLimit(40), kOpenFilesNeeded) << "a limit higher than asked stays";
    EXPECT_EQ(SoftLimitNow(), static_cast<rlim_t>(kOpenFilesNeeded));
}

TEST(OpenFileLimit, TheReportNamesTheLimitAndTheWayToMendIt)
{
    const std::string report = OpenFileLimitReport(12);
    EXPECT_NE(report.find("only 12 files"), std::string::npos) << report;
    EXPECT_NE(report.find("at least 64"), std::string::npos) << report;
    EXPECT_NE(report.find("ulimit -n"), std::string::npos) << report;
}

} // namespace
} // namespace iw
