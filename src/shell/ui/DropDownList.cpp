#include "shell/ui/DropDownList.h"

#include "platform/ui/QtText.h"

#include <QEvent>
#include <QListView>
#include <QProxyStyle>

#include <algorithm>

namespace iw {

namespace {

// Styles that show the popup as a menu over the box (Fusion does) count the height of every
// entry and widen the popup to the longest entry text; the plain drop-down below the box looks
// at the entries shown only.
class DropDownStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

StringListModel::StringListModel(StringList& list, QObject* parent) : QAbstractListModel(parent), list_(&list)
{
    list_->setObserver(this);
}

StringListModel::~StringListModel()
{
    detach();
}

void StringListModel::detach()
{
    if (list_ == nullptr) {
        return;
    }
    beginResetModel();
    list_->setObserver(nullptr);
    list_ = nullptr;
    endResetModel();
}

int StringListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || list_ == nullptr ? 0 : list_->size();
}

QVariant StringListModel::data(const QModelIndex& index, int role) const
{
    if (list_ == nullptr || !index.isValid() || index.row() >= list_->size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    if (shownText) {
        if (const std::string* text = shownText(index.row())) {
            return QString::fromStdString(*text);
        }
    }
    return Cp437ToQString(list_->at(index.row()));
}

// The list tells after it has changed; the notices still come before any view asks again.
void StringListModel::listReset()
{
    beginResetModel();
    endResetModel();
    emit listSelected(list_->selected());
}

void StringListModel::entryInserted(int index)
{
    beginInsertRows(QModelIndex(), index, index);
    endInsertRows();
    emit listSelected(list_->selected());
}

void StringListModel::selectionChanged(int index)
{
    emit listSelected(index);
}

DropDownList::DropDownList(int id, QWidget* parent) : QComboBox(parent), id_(id)
{
    setObjectName(QString::number(id));
    // The popup's list view is made when the list first opens (most lists are never opened in a
    // run); the popup takes the box's style when the view is set.
    auto* style = new DropDownStyle;
    style->setParent(this);
    styling_ = true;
    setStyle(style);
    styling_ = false;
    // Sizing to the contents would measure every entry.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(1);
    connect(this, &QComboBox::activated, this, &DropDownList::chosen);
}

void DropDownList::changeEvent(QEvent* event)
{
    // The box's own change of style would give the popup's first view, made only to be replaced,
    // the style's delegate; the view set at the first opening gets it then.
    if (styling_ && event->type() == QEvent::StyleChange) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void DropDownList::makePopupList()
{
    if (popupMade_) {
        return;
    }
    popupMade_ = true;
    auto* popupList = new QListView(this);
    popupList->setUniformItemSizes(true);
    popupList->setTextElideMode(Qt::ElideRight);
    setView(popupList);
}

void DropDownList::showPopup()
{
    makePopupList();
    QComboBox::showPopup();
}

void DropDownList::setListModel(StringListModel* model)
{
    if (model_ != nullptr) {
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    following_ = true;
    setModel(model_);
    following_ = false;
    connect(model_, &StringListModel::listSelected, this, &DropDownList::showListSelection);
    showListSelection();
}

void DropDownList::showListSelection()
{
    following_ = true;
    const StringList* list = model_ != nullptr ? model_->list() : nullptr;
    setCurrentIndex(list != nullptr ? list->selected() : -1);
    following_ = false;
}

void DropDownList::setListHeight(int pixels)
{
    const int row = std::max(1, fontMetrics().height() + 2);
    setMaxVisibleItems(std::max(1, (pixels - height()) / row));
}

void DropDownList::chosen(int index)
{
    if (following_ || model_ == nullptr || model_->list() == nullptr) {
        return;
    }
    // The box reports every choice, also the entry it already showed; only a changed choice is
    // a new selection.
    if (index == model_->list()->selected()) {
        return;
    }
    model_->list()->select(index);
    if (onChosen) {
        onChosen(id_, index);
    }
}

} // namespace iw
