#pragma once
// The main window's drop-down lists: a model over one of the program's StringLists and a combo
// box that shows it. The lists may hold hundreds of thousands of entries, so nothing here looks
// at every entry: the popup uses uniform item sizes, the box never sizes itself to its contents,
// and the popup does not widen itself to the longest entry.

#include "program/StringList.h"

#include <QAbstractListModel>
#include <QComboBox>

#include <functional>

namespace iw {

/// A StringList as a list model; follows the list through its observer. Entries are code page
/// 437 bytes and show through the project's codec. The list must outlive the model, or
/// detach() must be called before it goes.
class StringListModel : public QAbstractListModel, private StringList::Observer {
    Q_OBJECT
public:
    explicit StringListModel(StringList& list, QObject* parent = nullptr);
    ~StringListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    /// The list shown; nullptr after detach().
    StringList* list() const { return list_; }
    /// Stops following the list and shows no entries.
    void detach();

    /// When set: the text shown for a row in place of its entry, in UTF-8 (the entry stays what
    /// the list sorts and finds by); nullptr to show the entry.
    std::function<const std::string*(int row)> shownText;

signals:
    /// The list's selection was set by the program (not by the user).
    void listSelected(int index);

private:
    void listReset() override;
    void entryInserted(int index) override;
    void selectionChanged(int index) override;

    StringList* list_;
};

class DropDownList final : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownList(int id, QWidget* parent = nullptr);

    int id() const { return id_; }

    /// Shows `model` (not owned, not null) with its list's selection.
    void setListModel(StringListModel* model);
    StringListModel* listModel() const { return model_; }

    /// How high the list opens, the field included, in pixels.
    void setListHeight(int pixels);

    /// Called when the user chooses an entry (by the list or the keys) other than the one the
    /// StringList has selected, after the selection has taken the choice. Not called for the
    /// entry already selected, nor for selections the program makes.
    std::function<void(int id, int index)> onChosen;

    /// Opens the list; the first opening makes its popup.
    void showPopup() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showListSelection();
    void chosen(int index);
    /// The popup's list view (uniform item sizes, long entries cut at their end), made once.
    void makePopupList();

    int id_;
    StringListModel* model_ = nullptr;
    bool following_ = false; ///< the box is being set to the list's selection
    bool styling_ = false;   ///< the constructor is setting the box's style
    bool popupMade_ = false;
};

} // namespace iw
