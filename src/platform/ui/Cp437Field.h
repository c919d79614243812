#pragma once
// Entry fields whose text goes into records as code page 437 bytes.

#include <QAbstractListModel>
#include <QComboBox>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QLineEdit;

namespace iw {

class Prompter;

/// The text of the box shown when a typed or pasted character has no code page 437 byte.
inline constexpr std::string_view kFieldCharacterRefused =
    "This field can hold only characters of the IBM PC character set (code page 437).\r\n"
    "The character typed was not taken.";

/// Keeps `field` to code page 437 from now on: every change of its text (typed, pasted or set by
/// its drop-down list) is handed to `store` as bytes. A change that brings in a character code
/// page 437 lacks is undone, leaving the text as it last was with the caret where the refused
/// input began, and the user is told with kFieldCharacterRefused.
void KeepToCp437(QLineEdit* field, Prompter& prompter, std::function<void(std::string)> store);

/// A read-only list of code page 437 texts as a list model, for the drop-down list of an entry
/// field. The texts are not copied: `entries` must outlive the model.
class ByteListModel final : public QAbstractListModel {
public:
    explicit ByteListModel(const std::vector<std::string>& entries, QObject* parent = nullptr)
        : ByteListModel(
              static_cast<int>(entries.size()),
              [&entries](int row) { return std::string_view(entries[static_cast<size_t>(row)]); }, parent)
    {}
    /// `count` texts, each read by `entry` when shown; what `entry` reads must outlive the model.
    ByteListModel(int count, std::function<std::string_view(int)> entry, QObject* parent = nullptr)
        : QAbstractListModel(parent), count_(count), entry_(std::move(entry))
    {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int count_;
    std::function<std::string_view(int)> entry_;
};

/// An editable drop-down list over `model` that stays quick with hundreds of thousands of
/// entries: its popup has uniform item sizes and drops down below the field (never measuring
/// every entry), it does not size itself to its contents, and it completes nothing as the user
/// types. It shows `text` in its field with no entry selected.
QComboBox* MakeEntryList(QWidget* parent, const char* name, ByteListModel* model, const std::string& text);

} // namespace iw
