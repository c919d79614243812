#pragma once
// A file operation failed that the operation itself does not test for: the program shows the
// run-time error report with the error number and what failed, and ends. Thrown before
// anything is left half written.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace iw {

class FatalFileError : public std::runtime_error {
public:
    /// `what_failed` says what the program was doing ("write iw.cfg"); `error_number` is the
    /// system's errno value (0 when the failure has none, such as a file that is too short).
    FatalFileError(std::string what_failed, const std::filesystem::path& path, int error_number);

    int errorNumber() const { return error_number_; }
    const std::string& whatFailed() const { return what_failed_; }
    const std::filesystem::path& path() const { return path_; }

    /// The text of the run-time error report shown to the user.
    std::string report() const;

private:
    std::string what_failed_;
    std::filesystem::path path_;
    int error_number_;
};

} // namespace iw
