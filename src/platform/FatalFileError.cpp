/*
 * Builds the two texts of a failed file operation: the short exception message and the longer
 * report with the system's error text.
 */
#include "platform/FatalFileError.h"

#include <cstring>

namespace iw {

// The base class is initialised first, so its message reads what_failed before the member moves it
// away.
FatalFileError::FatalFileError(std::string what_failed, const std::filesystem::path& path, int error_number)
    : std::runtime_error("could not " + what_failed + " " + path.string()),
      what_failed_(std::move(what_failed)), path_(path), error_number_(error_number)
{}

std::string FatalFileError::report() const
{
    std::string text = "Run-time error " + std::to_string(error_number_) + ": could not " + what_failed_ +
                       " " + path_.string();
    if (error_number_ != 0) {
        text += "\r\n(";
        text += std::strerror(error_number_);
        text += ")";
    }
    text += "\r\nInkwagon must end now. Files that were being written keep their old contents.";
    return text;
}

} // namespace iw
