/*
 * Turns a slot number into a reference to the matching path field, one switch serving const and
 * mutable callers.
 */
#include "program/SettingsRecord.h"

#include <stdexcept>

namespace iw {

std::string& Paths::slot(int i)
{
    // Without the cast to const this would call itself endlessly; the object is not const here, so
    // callers may write through the result.
    return const_cast<std::string&>(static_cast<const Paths&>(*this).slot(i));
}

const std::string& Paths::slot(int i) const
{
    switch (i) {
    case 1:
        return QwkDir;
    case 2:
        return RepDir;
    case 3:
        return WorkDir;
    case 4:
        return BackupsDir;
    case 5:
        return DatabaseDir;
    case 6:
        return ArchiverCommand;
    case 7:
        return UnarchiverCommand;
    case 8:
        return TerminalCommand;
    case 9:
        return EditorCommand;
    case 10:
        return LogFile;
    default:
        // Slot 0 ends here too, as counting starts at 1.
        throw std::out_of_range("paths record slot " + std::to_string(i));
    }
}

} // namespace iw
