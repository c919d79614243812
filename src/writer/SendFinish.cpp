/*
 * Adds the finishing lines to the editor's text, writes the record, and on a failed write cuts the
 * text back to its earlier length.
 */
#include "writer/SendFinish.h"

#include "platform/MessageArea.h"
#include "program/Program.h"
#include "store/OutboxWriter.h"
#include "writer/ReplyEditor.h"
#include "writer/SendMessage.h"

namespace iw {

namespace {

/// The length of the editor's text, without copying it.
int TextLength(const MessageArea& area)
{
    const int last = area.lineCount() - 1;
    return area.lineStart(last) + area.lineLength(last);
}

} // namespace

bool FinishAndWriteToOutbox(Program& program, const ReplyExtras* extras)
{
    MessageArea& area = program.ports.messageArea;
    // Taken before AppendTearline lengthens the text; measured afterwards, the selection below
    // would be empty and remove nothing.
    const int unfinished = TextLength(area);
    if (!AppendTearline(program)) {
        return false;
    }
    if (extras ? WriteToOutbox(program, *extras) : WriteToOutbox(program)) {
        return true;
    }
    // If 100 characters grew to 140, this selects 100 to 140.
    area.setSelection(unfinished, TextLength(area));
    area.replaceSelection("");
    return false;
}

} // namespace iw
