/*
 * Converts between Qt text and code page 437 bytes at the edge of entry fields. On a change of
 * text, the field's handler either stores the converted bytes or puts back the last text that
 * converted. Lists go the other way: the model converts an entry only when a view asks for its
 * row, so a long list costs little until it is scrolled.
 */
#include "platform/ui/Cp437Field.h"

#include "platform/Prompter.h"
#include "platform/ui/QtText.h"

#include <QLineEdit>
#include <QListView>
#include <QProxyStyle>

#include <algorithm>
#include <memory>
#include <optional>

namespace iw {

namespace {

// A style that shows the popup as a menu over the field (Fusion does) measures every entry and
// widens itself to the longest one; the plain drop-down looks at the entries shown only.
class PlainDropDownStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        return hint == QStyle::SH_ComboBox_Popup ? 0
                                                 : QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void KeepToCp437(QLineEdit* field, Prompter& prompter, std::function<void(std::string)> store)
{
    // Held by pointer because the lambda is not mutable, yet has to update the text between calls.
    auto last = std::make_shared<QString>(field->text());
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [field, &prompter, store = std::move(store), last](const QString& text) {
                         if (std::optional<std::string> bytes = QStringToCp437(text)) {
                             *last = text;
                             store(std::move(*bytes));
                             return;
                         }
                         // Pasting two refused characters after the "a" of "abc" gives length 5
                         // and caret 3; grown is 2, so the caret returns to 1. The clamp keeps it
                         // inside the restored text.
                         const auto grown = text.size() - last->size();
                         const int caret = static_cast<int>(
                             std::clamp<qsizetype>(field->cursorPosition() - grown, 0, last->size()));
                         {
                             // Unblocked, setText would emit textChanged and run this handler
                             // again, storing the old text once more.
                             const QSignalBlocker blocker(field);
                             field->setText(*last);
                         }
                         field->setCursorPosition(caret);
                         prompter.tell(kFieldCharacterRefused);
                     });
}

int ByteListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is an entry, and entries have no children.
    if (parent.isValid()) {
        return 0;
    }
    return count_;
}

QVariant ByteListModel::data(const QModelIndex& index, int role) const
{
    // The edit role is answered too, since an editable combo box fills its field from it.
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return Cp437ToQString(entry_(index.row()));
}

QComboBox* MakeEntryList(QWidget* parent, const char* name, ByteListModel* model, const std::string& text)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // setStyle does not take ownership, so the box is made the style's parent to delete it.
    auto* style = new PlainDropDownStyle;
    style->setParent(box);
    box->setStyle(style);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(25);
    box->setMaxVisibleItems(10);
    auto* popupList = new QListView(box);
    popupList->setUniformItemSizes(true);
    popupList->setTextElideMode(Qt::ElideRight);
    box->setView(popupList);
    box->setModel(model);
    box->setCompleter(nullptr); // a completer would filter the whole list at every key
    // Setting a model can select its first row, and clearing the selection empties the field, so
    // the text is set last.
    box->setCurrentIndex(-1);
    box->lineEdit()->setText(Cp437ToQString(text));
    return box;
}

} // namespace iw
