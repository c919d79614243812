#include "accessories/CharacterPicker.h"

#include "platform/Cp437.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "reader/MessageView.h"
#include "writer/ReplyEditor.h"

namespace iw {

std::optional<int> PickerCodeAt(int x, int y)
{
    // Unsigned division as the grid's arithmetic has it: a negative offset wraps to a huge
    // column or row and so falls outside.
    const unsigned column = static_cast<unsigned>(x - PickerGrid::kOrigin) / PickerGrid::kPitch;
    const unsigned row = static_cast<unsigned>(y - PickerGrid::kOrigin) / PickerGrid::kPitch;
    if (column >= PickerGrid::kColumns || row >= PickerGrid::kRows) {
        return std::nullopt;
    }
    const unsigned code = row * PickerGrid::kColumns + column;
    return code <= 255 ? std::optional<int>(static_cast<int>(code)) : std::nullopt;
}

void CharacterPickerModel::press(int x, int y)
{
    if (sample_.size() >= PickerGrid::kSampleLimit) {
        program_.ports.prompter.tell(kSampleLimitText);
        return;
    }
    const std::optional<int> code = PickerCodeAt(x, y);
    if (!code || *code == 0) {
        return;
    }
    const std::string byte(1, static_cast<char>(*code));
    // The same rule as for typed text: the line-end character would split the line at the board.
    if (const std::optional<std::string> refusal = CheckTypedText(Cp437ToUtf8(byte))) {
        program_.ports.prompter.tell(*refusal);
        return;
    }
    sample_ += byte;
}

void CharacterPickerModel::backup()
{
    if (sample_.empty()) {
        program_.ports.prompter.tell(kNothingToDelete);
        return;
    }
    sample_.pop_back();
}

void OpenCharacterPicker(Program& program)
{
    PlaySoundFile(program, kCharacterPickerSound);
    CharacterPickerModel model(program);
    program.ports.dialogs.run(program, model);
    program.ports.messageArea.replaceSelection(model.sample());
    PaintMessageArea(program);
}

} // namespace iw
