#pragma once
// The Setup Taglines dialog (resource TAGLINES) over the rules of TaglinesSetup. Its controls
// carry these object names: the editable drop-down list "taglineList", the count display
// "count", the buttons "next", "last", "add", "erase", "import", the search picture button
// "search", the radio buttons "dontChange", "pickInSequence", "pickAtRandom" and
// "guessBestMatch" (disabled), the check boxes "conferenceSpecific" (disabled), "autoGrab" and
// "askWhenGrabbing", and the buttons "help" and "ok". OK is the only button that closes it; a
// left click on its background picks a tagline.

#include "writer/Taglines.h"

#include "program/ui/GuardedDialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;

namespace iw {

struct Program;

/// The text of the box shown when a typed or pasted character has no code page 437 byte. (One
/// that a message cannot carry, the line end 0xE3 or the zero byte, is refused with its reason.)
inline constexpr std::string_view kTaglineCharacterRefused =
    "A tagline can hold only characters of the IBM PC character set (code page 437).\r\n"
    "The character typed was not taken.";

class TaglinesDialog final : public GuardedDialog {
    Q_OBJECT
public:
    /// Shows the rules of `setup`, opened by the core (which has made iw.tag when it was
    /// missing). Plays no sound: the menu command plays its own before it opens the dialog.
    /// Every rule runs guarded: a fatal file error closes the dialog, keeping the settings.
    TaglinesDialog(Program& program, TaglinesSetup& setup, QWidget* parent = nullptr);

    const TaglinesSetup& setup() const { return setup_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    /// Fills the drop-down list from the rules' entries.
    void showEntries();
    /// Shows the position, the entry field and the count as the rules hold them.
    void showState();
    void entryEdited(const QString& text);
    /// Runs a rule (guarded), then shows the entries (when the rule can change the list) and the
    /// state again.
    void runRule(const std::function<void()>& rule, bool listChanges);

    Program& program_;
    TaglinesSetup& setup_;
    QComboBox* list_;
    QLabel* count_;
    QButtonGroup* choices_;
    QCheckBox* perConference_;
    QCheckBox* autoGrab_;
    QCheckBox* askWhenGrabbing_;
};

} // namespace iw
