/*
 * Asks, rewrites the current database without the message shown, and loads it again. With no
 * messages or no consent, the file is not touched.
 */
#include "reader/DeleteMessage.h"

#include "program/MessageLists.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "reader/MessageView.h"
#include "reader/Navigation.h"
#include "store/DatabaseFiles.h"

#include <filesystem>
#include <optional>

namespace iw {
namespace fs = std::filesystem;

void DeleteShownMessage(Program& program)
{
    PlaySoundFile(program, "mccoy.wav");
    Prompter& prompter = program.ports.prompter;
    if (program.run.MessageCount <= 0) {
        prompter.tell("This database has no messages to delete!");
        return;
    }
    if (!prompter.askYesNo("Delete this message from database?")) {
        return;
    }
    const std::optional<int64_t> doomed = ShownMessageOffset(program);
    const std::optional<fs::path> database = FindCurrentDatabase(program);
    // Without both the record's offset and the file there is nothing to rewrite.
    if (!doomed || !database) {
        return;
    }
    RewriteWithout(program, *database, *doomed);

    // The loaded offsets belong to the file before the rewrite, so loading must come before
    // showing.
    LoadCurrentDatabase(program);
    if (program.run.MessageCount > 0) {
        ShowMessage(program);
    }
}

} // namespace iw
