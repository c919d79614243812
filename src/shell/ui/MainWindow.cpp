/*
 * Builds the main window from tables of menus, controls and command bindings, and turns what the
 * user does in it into calls on the program. Menu items, buttons, list choices, presses and
 * scrolling end in runGuarded, where a failed step leads to fail() and a window that runs no more
 * commands. Sizes travel the other way: the client area reports a resize, layout_ works out the
 * placements and applyPlacements moves the controls. Painting, scrolling and the scroll bar share
 * the view size from clientSize() and the cache of viewPainter_. program_ is null before
 * setProgram and after releaseProgram, so code that can run at such times tests it first.
 */
#include "shell/ui/MainWindow.h"

#include "program/CommandIds.h"

#include "platform/ui/QtText.h"
#include "program/Program.h"
#include "reader/ColorView.h"
#include "reader/Loading.h"
#include "reader/MessageView.h"
#include "reader/Navigation.h"
#include "reader/ui/ColorViewPainter.h"
#include "shell/CommandGuard.h"
#include "shell/MainMenu.h"
#include "shell/Settings.h"
#include "shell/ui/DropDownList.h"
#include "shell/ui/MessageEdit.h"
#include "shell/ui/PictureButton.h"
#include "shell/ui/ProgramPicture.h"
#include "shell/ui/QtMessageArea.h"
#include "shell/ui/SpellingHighlighter.h"
#include "store/DatabaseFiles.h"
#include "writer/ReplyEditor.h"
#include "writer/SpellCheck.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace iw {

namespace {

const QColor kBackground(64, 128, 64);

/// The colour view's scroll keys.
std::optional<ScrollStep> ScrollStepOf(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return ScrollStep::line_up;
    case Qt::Key_Down:
        return ScrollStep::line_down;
    case Qt::Key_PageUp:
        return ScrollStep::page_up;
    case Qt::Key_PageDown:
        return ScrollStep::page_down;
    case Qt::Key_Home:
        return ScrollStep::home;
    case Qt::Key_End:
        return ScrollStep::end;
    default:
        return std::nullopt;
    }
}

/// The keys of the View menu's size commands.
QList<QKeySequence> ShortcutsOf(int command)
{
    // The empty list has a second use: buildMenus puts off filling a menu as long as none of its
    // commands has keys here.
    switch (command) {
    case command::ZoomIn:
        // On many keyboards plus is Shift and the equals key, so Ctrl with the equals key zooms in
        // without Shift.
        return { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) };
    case command::ZoomOut:
        return { QKeySequence(Qt::CTRL | Qt::Key_Minus) };
    case command::NormalSize:
        return { QKeySequence(Qt::CTRL | Qt::Key_0) };
    default:
        return {};
    }
}

} // namespace

/// The main window's client area: its background, the painter hook over it, and the size
/// reports that drive the layout.
class ClientArea final : public QWidget {
public:
    explicit ClientArea(MainWindow& window) : QWidget(&window), window_(window)
    {
        setObjectName(QStringLiteral("client"));
        // Qt does not clear an opaque widget before painting it, so paintEvent must fill the whole
        // exposed rectangle itself or old pixels stay behind.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::ClickFocus); // the colour view's scroll keys
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), kBackground);
        if (window_.paintClient) {
            window_.paintClient(painter);
        }
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        window_.clientResized(event->size());
    }
    // The client area draws no focus of its own: gaining or losing it changes nothing drawn, so
    // a box opening over the window does not draw the whole window again.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
    void mousePressEvent(QMouseEvent* event) override
    {
        if (window_.onClientPress) {
            window_.onClientPress(event->button(), event->position().toPoint());
        }
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const std::optional<ScrollStep> step = ScrollStepOf(event->key());
        // scrollView answers false when no colour view is there to scroll; the key then gets Qt's
        // default handling, like a key that scrolls nothing.
        if (!step || !window_.scrollView(*step, 1)) {
            QWidget::keyPressEvent(event);
        }
    }
    void wheelEvent(QWheelEvent* event) override
    {
        // Whole turns of the wheel scroll; a touchpad's small steps add up to them.
        wheelRest_ += event->angleDelta().y();
        // One step is 120 units and the division drops the fraction towards zero. Five reports of
        // 30 add up to 150: the fourth gives one turn and leaves 0, the fifth leaves 30 waiting. A
        // single -150 gives -1 turn and leaves -30, so both directions behave alike.
        const int turns = wheelRest_ / QWheelEvent::DefaultDeltasPerStep;
        wheelRest_ -= turns * QWheelEvent::DefaultDeltasPerStep;
        // Zooming goes one step for an event, however many turns it holds; scrolling below
        // multiplies by the turns.
        if (turns != 0 && (event->modifiers() & Qt::ControlModifier) != 0) {
            // Ctrl and the wheel zoom, as in other viewers: away from the user is larger.
            window_.runCommand(MainWindow::Source::menu, turns > 0 ? command::ZoomIn : command::ZoomOut);
        } else if (turns != 0) {
            window_.scrollView(turns > 0 ? ScrollStep::line_up : ScrollStep::line_down,
                               std::abs(turns) * kWheelLines);
        }
        event->accept();
    }

private:
    MainWindow& window_;
    // What is left of the wheel's movement after whole turns, always less than one step in either
    // direction. It must outlast the event, or small touchpad movements would never add up.
    int wheelRest_ = 0;
};

// The order matters: the client area comes before the controls, which are its children, and edit_
// must exist before its hooks are set and before updateCommandStates asks it about Undo. The
// window starts without a program, so commands that need one stay disabled until setProgram.
MainWindow::MainWindow(CommandTable commands, QWidget* parent)
    : QMainWindow(parent), commands_(commands), viewPainter_(std::make_unique<ColorViewPainter>())
{
    paintClient = [this](QPainter& painter) { paintMessageView(painter); };
    onClientPress = [this](Qt::MouseButton button, QPoint at) { pressOnClient(button, at); };
    onListSelected = [this](int id, int index) { chooseListEntry(id, index); };
    setObjectName(QStringLiteral("Inkwagon"));
    setWindowTitle(QStringLiteral("Inkwagon"));
    setWindowIcon(ProgramIcon());
    client_ = new ClientArea(*this);
    setCentralWidget(client_);
    buildMenus();
    buildControls();
    viewBar_ = new QScrollBar(Qt::Vertical, client_);
    viewBar_->setObjectName(QStringLiteral("viewScrollBar"));
    // Without this a press that the bar ignores would travel on to the client area and count as a
    // press on the message view.
    viewBar_->setAttribute(Qt::WA_NoMousePropagation);
    viewBar_->setFocusPolicy(Qt::NoFocus);
    viewBar_->hide();
    // syncViewBar sets the bar with its signals blocked, so what arrives here is a move of the bar
    // itself and not the echo of a repaint.
    connect(viewBar_, &QScrollBar::valueChanged, this, [this](int top) {
        if (program_ != nullptr && !fatal_) {
            runGuarded(
                [this, top] { ScrollColorViewTo(*program_, viewPainter_->cache(), clientSize(), top); });
        }
    });
    // Text the user types or pastes that a message cannot carry is refused with its reason.
    edit_->onRefused = [this](const std::string& reason) {
        if (program_ != nullptr) {
            program_->ports.prompter.tell(reason);
        } else {
            QApplication::beep();
        }
    };
    // Where the board takes UTF-8, the editor takes every character (the message then goes so).
    edit_->takesAnyCharacter = [this] { return program_ != nullptr && BoardReadsUtf8(*program_); };
    titleTimer_.setInterval(kTitleClockIntervalMs);
    connect(&titleTimer_, &QTimer::timeout, this, &MainWindow::tickTitleClock);
    moveTo(DefaultWindowRect(screenSize()));
    updateCommandStates();
}

// releaseProgram has to run in the destructor's body, while the actions, buttons and models it
// touches still exist; Qt deletes the child objects later, in the base class.
MainWindow::~MainWindow()
{
    titleTimer_.stop();
    releaseProgram();
}

MessageArea& MainWindow::messageArea()
{
    return *area_;
}

QWidget& MainWindow::clientArea()
{
    return *client_;
}

QWidget* MainWindow::control(int id) const
{
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    // The Help menu sits at the right end, which a native (global) menu bar cannot show.
    bar->setNativeMenuBar(false);
    for (const Menu& menu : MainMenu()) {
        QMenuBar* holder = bar;
        if (menu.atRightEnd) {
            // A corner widget is the way to get a menu to the far end of the bar, so such a menu
            // lives in a small menu bar of its own.
            holder = new QMenuBar(bar);
            holder->setObjectName(QStringLiteral("rightMenuBar"));
            holder->setNativeMenuBar(false);
            bar->setCornerWidget(holder, Qt::TopRightCorner);
        }
        QMenu* qmenu = holder->addMenu(Utf8ToQString(menu.title));
        qmenu->setToolTipsVisible(true);
        // A menu's items are made when it first opens, except where an item has keys of its own,
        // which must work before then.
        const bool hasKeys = std::any_of(menu.items.begin(), menu.items.end(), [](const MenuItem& item) {
            return !item.isSeparator() && !ShortcutsOf(item.command).isEmpty();
        });
        if (hasKeys) {
            // The form with two arguments is used because it leaves out updateCommandStates, which
            // may ask edit_ about Undo; the controls are not built yet at this point.
            fillMenu(*qmenu, menu);
            continue;
        }
        // Only the address of the menu's description is kept, so the table from MainMenu() must
        // live at least until the menu is filled.
        unfilledMenus_.emplace_back(qmenu, &menu);
        connect(qmenu, &QMenu::aboutToShow, this, [this, qmenu] { fillMenu(*qmenu); });
    }
}

// Fills a menu on its first opening. aboutToShow comes at every opening, but a filled menu is no
// longer in unfilledMenus_, so later calls return at once and no item is added twice.
void MainWindow::fillMenu(QMenu& qmenu)
{
    const auto it = std::find_if(unfilledMenus_.begin(), unfilledMenus_.end(),
                                 [&qmenu](const auto& pending) { return pending.first == &qmenu; });
    if (it == unfilledMenus_.end()) {
        return;
    }
    const Menu& menu = *it->second;
    // The reference taken above points into the menu table and not into this entry, so it stays
    // valid after the erase.
    unfilledMenus_.erase(it);
    fillMenu(qmenu, menu);
    // The new actions start out enabled; this greys those that cannot run now.
    updateCommandStates();
}

void MainWindow::fillMenu(QMenu& qmenu, const Menu& menu)
{
    for (const MenuItem& item : menu.items) {
        if (item.isSeparator()) {
            qmenu.addSeparator();
            continue;
        }
        QAction* action = qmenu.addAction(Utf8ToQString(item.text));
        action->setObjectName(QStringLiteral("menu%1").arg(item.command));
        action->setData(item.command);
        // The lambda below outlives this loop, so it captures the number and not the item.
        const int command = item.command;
        action->setShortcuts(ShortcutsOf(command));
        action->setCheckable(command == command::WrapLines);
        // A menu first opened after setProgram missed the tick that applyViewChoices sets, so the
        // item takes the current value when it is made.
        if (command == command::WrapLines && program_ != nullptr) {
            action->setChecked(program_->view.WrapLines);
        }
        connect(action, &QAction::triggered, this, [this, command] { runCommand(Source::menu, command); });
        // One action is remembered for a command; were a command listed twice, only its last item
        // would be greyed, ticked and given tooltips later.
        actions_[item.command] = action;
        followMissing(command, *action);
    }
}

void MainWindow::fillAllMenus()
{
    // The loop ends because fillMenu takes the front entry out before it fills the menu.
    while (!unfilledMenus_.empty()) {
        fillMenu(*unfilledMenus_.front().first);
    }
}

// Asks the command's binding anew whether something it needs is lacking, and keeps the reason in
// missing_. The tooltip changes here, but the greying does not: updateCommandStates must run
// afterwards.
void MainWindow::followMissing(int command, QAction& action)
{
    missing_.erase(command);
    const CommandBinding* row = FindCommand(commands_, CommandSource::menu, command);
    if (program_ != nullptr && row != nullptr && row->missing != nullptr) {
        if (std::optional<std::string> why = row->missing(*program_, row->number)) {
            missing_[command] = QString::fromStdString(*why);
        }
    }
    const auto it = missing_.find(command);
    action.setToolTip(it != missing_.end() ? it->second : QString());
}

void MainWindow::buildControls()
{
    // One label font for the whole bar, measured at its first paint.
    const auto labelFonts = std::make_shared<BarLabelFonts>();
    for (const ControlDescription& control : MainWindowControls()) {
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::message_area:
            edit_ = new MessageEdit(client_);
            edit_->setObjectName(QString::number(control.id));
            area_ = std::make_unique<QtMessageArea>(*edit_);
            // The Undo command depends on the editor's state and not only on the program, so its
            // greying is worked out again whenever that state flips.
            connect(edit_, &QPlainTextEdit::undoAvailable, this, [this] { updateCommandStates(); });
            widget = edit_;
            break;
        case ControlKind::bar_button:
        case ControlKind::small_button: {
            auto* button = new PictureButton(control.id, Utf8ToQString(control.label), client_);
            button->shareLabelFonts(labelFonts);
            const int id = control.id;
            connect(button, &QAbstractButton::clicked, this, [this, id] { runCommand(Source::control, id); });
            buttons_[control.id] = button;
            widget = button;
            break;
        }
        case ControlKind::drop_down_list: {
            auto* list = new DropDownList(control.id, client_);
            list->onChosen = [this](int id, int index) {
                if (onListSelected) {
                    runGuarded([this, id, index] { onListSelected(id, index); });
                }
            };
            lists_[control.id] = list;
            widget = list;
            break;
        }
        }
        // A press on a control (even a disabled one) is never a press on the client area.
        widget->setAttribute(Qt::WA_NoMousePropagation);
        const ControlRect& r = control.madeAt;
        // This is only the starting place; applyPlacements moves the controls once the layout
        // knows the client size.
        widget->setGeometry(r.x, r.y, r.width, r.height);
        if (auto* list = qobject_cast<DropDownList*>(widget)) {
            list->setListHeight(kDropDownListHeight);
        }
        controls_[control.id] = widget;
    }
}

// Keeps a pointer to the program and to its lists, so the program must outlive its use here, up to
// releaseProgram. A program set earlier is let go first, which detaches its models before new ones
// take their place.
void MainWindow::setProgram(Program& program)
{
    releaseProgram();
    program_ = &program;
    const std::pair<int, StringList*> shown[] = {
        { control::DatabaseList, &program.lists.DatabaseList },
        { control::ConferenceList, &program.lists.ConferenceList },
        { control::MessageList, &program.lists.MessageList },
    };
    for (const auto& [id, list] : shown) {
        auto* model = new StringListModel(*list, this);
        models_[id] = model;
        // at() throws for an id without a list, so the control table must contain these three
        // lists.
        lists_.at(id)->setListModel(model);
    }
    // Commands whose program this desktop lacks stay greyed, their tooltip saying what to install;
    // the items of menus not opened yet are looked at when they are made.
    missing_.clear();
    for (auto& [number, action] : actions_) {
        followMissing(number, *action);
    }
    applyViewChoices();
    if (edit_ != nullptr) {
        spelling_ = new SpellingHighlighter(
            edit_->document(), [&program](std::string_view word) { return LookUpWord(program, word); });
        followSpelling();
    }
    // A message with whole names or subject longer than its header's shows them in the list.
    models_[control::MessageList]->shownText = [&program](int row) -> const std::string* {
        const std::vector<int64_t>& offsets = program.lists.OffsetList;
        // OffsetList is indexed by the list's row, so the row is checked against its length before
        // use. The usual case of no long entries leaves first, without a lookup.
        if (program.extrasIndex.longEntries.empty() || row < 0 ||
            static_cast<size_t>(row) >= offsets.size()) {
            return nullptr;
        }
        return program.extrasIndex.longEntry(offsets[static_cast<size_t>(row)]);
    };
    updateCommandStates();
}

// Passes on the setting, the dictionary's word count and the system dictionary. It runs after
// every guarded step that succeeds, so a changed option or an added word takes effect without a
// separate notice.
void MainWindow::followSpelling()
{
    if (spelling_ != nullptr && program_ != nullptr) {
        spelling_->follow(program_->settings.SpellWhileTyping, program_->lists.Dictionary.size(),
                          program_->systemDictionary.get());
    }
}

// Cuts the window's ties to the program in order: first the models and the highlighter, which read
// its data, then the pointer, and last the command states, which must already see null to grey
// what needs a program. It can run more than once, for example at closing and again in the
// destructor.
void MainWindow::releaseProgram()
{
    // The models stop following the program's lists before the lists go.
    for (auto& [id, model] : models_) {
        model->detach();
    }
    delete spelling_; // it looks words up in the program's dictionary
    spelling_ = nullptr;
    program_ = nullptr;
    updateCommandStates();
}

void MainWindow::startTitleClock()
{
    titleClock_.restart();
    titleTimer_.start();
}

void MainWindow::tickTitleClock()
{
    if (program_ == nullptr) {
        return;
    }
    // The text goes out through the program's window port and not straight to setTitle.
    program_->ports.window.setTitle(titleClock_.tick(program_->ports.clock.now()));
}

// QWidget's show is not virtual, so a call through a QWidget pointer would leave out the layout
// step.
void MainWindow::show()
{
    followLayoutChoices(); // the options read at set-up, before the window is first seen
    QMainWindow::show();
}

void MainWindow::setTitle(std::string_view title)
{
    setWindowTitle(Utf8ToQString(title));
}

void MainWindow::moveTo(const WindowRect& rect)
{
    // The rectangle's width and height are the client size + 8 and + 46 (the window fields'
    // rule), so a rectangle taken from the window gives the same client area back.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    // A rectangle of 648 by 526 asks for a client area of 640 by 480; with a menu bar 22 high the
    // window is then resized to 640 by 502, since the bar takes its height from the window.
    const int clientWidth = std::max(0, rect.width - 8);
    const int clientHeight = std::max(0, rect.height - 46);
    QMenuBar* bar = menuBar();
    // A narrow menu bar may wrap onto more rows, so its height is asked for at the width it is
    // about to get.
    const int barHeight =
        bar->hasHeightForWidth() ? bar->heightForWidth(clientWidth) : bar->sizeHint().height();
    move(rect.left, rect.top);
    resize(clientWidth, clientHeight + std::max(0, barHeight));
}

void MainWindow::redraw()
{
    followLayoutChoices();
    applyViewChoices();
    update();
    client_->update();
    // A text edit paints its text on its viewport, so that is the widget to update.
    edit_->viewport()->update();
}

ScreenSize MainWindow::screenSize() const
{
    const QScreen* s = screen();
    if (s == nullptr) {
        return {};
    }
    return { s->size().width(), s->size().height() };
}

// Qt stacks override cursors, so each call with true needs its own call with false; after two of
// the first, one of the second still leaves the wait cursor.
void MainWindow::setBusy(bool busy)
{
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void MainWindow::openDropDown(int id)
{
    const auto it = lists_.find(id);
    // A list Setup System hides still opens, from its unseen place over the message view.
    if (it != lists_.end() && isVisible()) {
        it->second->showPopup();
    }
}

// Gives the step that carries out a command, or an empty handler when it cannot run now.
// runCommand and updateCommandStates both rely on this one test, so an item is not enabled for a
// command that would then do nothing for want of a binding or a program.
MainWindow::Handler MainWindow::handlerFor(Source source, int number)
{
    const CommandBinding* row =
        FindCommand(commands_, source == Source::menu ? CommandSource::menu : CommandSource::control, number);
    if (row == nullptr || !row->built() || (row->needsProgram() && program_ == nullptr)) {
        return {};
    }
    // The handler holds a pointer into the command table and reads program_ only when it runs, so
    // it is meant to be run at once and not stored.
    return [this, row] {
        CommandOutcome outcome = CommandOutcome::stay;
        if (row->run != nullptr) {
            outcome = row->run(*program_, row->number);
        }
        switch (row->window) {
        case WindowStep::close:
            // A close step in the binding overrides whatever outcome the run function gave.
            outcome = CommandOutcome::close_window;
            break;
        case WindowStep::cut:
            edit_->cut();
            break;
        case WindowStep::copy:
            edit_->copy();
            break;
        case WindowStep::paste:
            edit_->paste();
            break;
        case WindowStep::undo:
            edit_->undo();
            break;
        case WindowStep::select_all:
            edit_->selectAll();
            break;
        case WindowStep::none:
            break;
        }
        if (outcome == CommandOutcome::close_window) {
            // close() calls closeEvent before it returns, so program_ may already be null when
            // control comes back to runGuarded; followSpelling tests for that.
            close();
        }
    };
}

// Called from the client area's paintEvent after the background is filled. The shift to the view's
// corner is undone before the scroll bar is brought into line with what was just drawn.
void MainWindow::paintMessageView(QPainter& painter)
{
    if (program_ == nullptr) {
        viewBar_->hide();
        return;
    }
    // The painters draw from the view's corner, for the client size such a view stands in.
    const ControlRect view = regions().view;
    const ClientSize size = ViewPaintSize(view);
    painter.save();
    painter.translate(view.x, view.y);
    viewPainter_->drawMessageView(painter, *program_, size.width, size.height);
    painter.restore();
    syncViewBar();
}

// The size the painters are given for the message view, not the size of the whole client area.
// Painting, scrolling and the scroll bar must all use it, or they would disagree about how many
// rows fit.
ClientSize MainWindow::clientSize() const
{
    return ViewPaintSize(regions().view);
}

ClientRegions MainWindow::regions() const
{
    // Uses the choices that layout_ holds and not the program's current options, so the regions
    // match the controls as they now stand.
    return DivideClientArea(client_->width(), client_->height(), layout_.choices());
}

LayoutChoices MainWindow::layoutChoices() const
{
    return program_ != nullptr ? LayoutChoicesOf(program_->options) : layout_.choices();
}

// True means that the colour view took the step, even if it could move no further; false lets the
// caller pass the key on.
bool MainWindow::scrollView(ScrollStep step, int count)
{
    if (program_ == nullptr || fatal_ || !program_->run.ColorView) {
        return false;
    }
    runGuarded([this, step, count] {
        ScrollColorView(*program_, viewPainter_->cache(), clientSize(), step, count);
    });
    return true;
}

void MainWindow::syncViewBar()
{
    if (program_ == nullptr || !program_->run.ColorView) {
        viewBar_->hide();
        return;
    }
    const ColorViewFrame frame = FrameColorView(*program_, clientSize(), viewPainter_->cache());
    if (!frame.scrollBar) {
        viewBar_->hide();
        return;
    }
    const ControlRect bar = ViewScrollBarRect(regions().view);
    const QRect place(bar.x, bar.y, bar.width, bar.height);
    // setRange and setValue would otherwise emit valueChanged, and a repaint would start a scroll
    // of its own.
    const QSignalBlocker quiet(viewBar_);
    if (viewBar_->geometry() != place) {
        viewBar_->setGeometry(place);
    }
    viewBar_->setRange(0, frame.lastTop());
    viewBar_->setPageStep(std::max(frame.rows, 1));
    viewBar_->setSingleStep(1);
    viewBar_->setValue(frame.top);
    // isHidden tells whether the bar itself was hidden, whatever the state of the window around
    // it; isVisible would also be false in a window not yet shown.
    if (viewBar_->isHidden()) {
        viewBar_->show();
    }
}

void MainWindow::applyViewChoices()
{
    if (program_ == nullptr) {
        return;
    }
    edit_->setWrapping(program_->view.WrapLines);
    // A zoom outside the limits is brought to the nearest one for display; the program's own value
    // is left as it is.
    edit_->setZoom(std::clamp(program_->view.Zoom, kLeastZoom, kMostZoom));
    if (const auto it = actions_.find(command::WrapLines); it != actions_.end()) {
        // setChecked does not emit triggered, so the tick follows the program without running the
        // command again.
        it->second->setChecked(program_->view.WrapLines);
    }
    // In the colour view the keys scroll it, once the hidden edit control gave up the focus.
    if (program_->run.ColorView && edit_->isHidden() &&
        (QApplication::focusWidget() == edit_ || focusWidget() == nullptr)) {
        client_->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::pressOnClient(Qt::MouseButton button, QPoint at)
{
    if (program_ == nullptr || fatal_) {
        return;
    }
    const MouseButton pressed = button == Qt::LeftButton    ? MouseButton::left
                                : button == Qt::RightButton ? MouseButton::right
                                                            : MouseButton::other;
    const ControlRect view = regions().view;
    if (at.x() < view.x || at.x() >= view.x + view.width || at.y() < view.y) {
        return; // beside the message view
    }
    // The height is handed on relative to the view: with the view starting at 60, a press at 75
    // arrives as 15.
    runGuarded([this, pressed, y = at.y() - view.y] { PressOnClientArea(*program_, pressed, y); });
}

// Calls the program directly, because the list's onChosen has already put this call inside
// runGuarded.
void MainWindow::chooseListEntry(int id, int index)
{
    if (program_ == nullptr || fatal_) {
        return;
    }
    switch (id) {
    case control::DatabaseList:
        ChooseDatabase(*program_, index);
        break;
    case control::ConferenceList:
        ChooseConferenceEntry(*program_, index);
        break;
    case control::MessageList:
        ChooseMessageEntry(*program_, index);
        break;
    default:
        break;
    }
}

void MainWindow::runCommand(Source source, int number)
{
    if (fatal_) {
        return;
    }
    // A command can arrive while its item is greyed, as Ctrl and the wheel come here without
    // passing the action; an empty handler then means that nothing happens.
    if (const Handler handler = handlerFor(source, number)) {
        runGuarded(handler);
    }
}

// Runs a step under the program's guard, and gives up the window when the guard reports failure.
// Without a program there is nothing to guard with, so the step runs bare and anything it throws
// reaches the caller.
void MainWindow::runGuarded(const Handler& step)
{
    if (program_ == nullptr) {
        step();
        return;
    }
    if (!RunGuarded(*program_, step)) {
        fail();
        return;
    }
    followSpelling(); // the setting or the dictionary may have changed
}

void MainWindow::fail()
{
    if (fatal_) {
        return;
    }
    // Set before releaseProgram, whose updateCommandStates reads it and so greys every item and
    // button. It also makes a second failure return above, so onFatal is called once at most.
    fatal_ = true;
    titleTimer_.stop();
    releaseProgram();
    if (onFatal) {
        onFatal();
    }
}

void MainWindow::updateCommandStates()
{
    for (auto& [number, action] : actions_) {
        const MenuItem* item = FindMenuItem(number);
        // Undo stands greyed while the message area has no edit to take back.
        const bool undoable = number != command::Undo || edit_->document()->isUndoAvailable();
        // An item must pass every test: no fatal error, known to the menu table and not greyed
        // there, nothing lacking, something to undo in the case of Undo, and a handler that can
        // run.
        action->setEnabled(!fatal_ && item != nullptr && !item->greyed && !missing_.contains(number) &&
                           undoable && handlerFor(Source::menu, number) != nullptr);
    }
    for (auto& [id, button] : buttons_) {
        button->setEnabled(!fatal_ && handlerFor(Source::control, id) != nullptr);
    }
}

bool MainWindow::minimised() const
{
    return (windowState() & Qt::WindowMinimized) != 0 || isMinimized();
}

// A minimised window is skipped so that its size neither moves the controls nor reaches the
// settings. The layout choices are followed first, so the new size is divided by the current
// options.
void MainWindow::clientResized(QSize size)
{
    if (minimised()) {
        return;
    }
    followLayoutChoices();
    const std::optional<MainWindowPlacements> placements = layout_.clientResized(size.width(), size.height());
    if (!placements) {
        return;
    }
    if (program_ != nullptr) {
        TakeClientSize(program_->settings, size.width(), size.height());
    }
    applyPlacements(*placements);
}

// choose() gives placements only when there is something to apply, so redraw, show and resizing
// can all call this freely.
void MainWindow::followLayoutChoices()
{
    if (const std::optional<MainWindowPlacements> placements = layout_.choose(layoutChoices())) {
        applyPlacements(*placements);
    }
}

void MainWindow::applyPlacements(const MainWindowPlacements& placements)
{
    for (const ControlPlacement& placement : placements) {
        QWidget* widget = control(placement.id);
        if (widget == nullptr) {
            continue;
        }
        const ControlRect& r = placement.rect;
        // In a very small window a computed width or height can fall below zero; it becomes 0.
        widget->setGeometry(r.x, r.y, std::max(0, r.width), std::max(0, r.height));
        // The two are equal just when the state is wrong: hidden though it should show, or not
        // hidden though it should be. Controls already right are left alone.
        if (widget != edit_ && widget->isHidden() == placement.shown) {
            widget->setVisible(placement.shown); // the edit view is shown and hidden by its port
        }
        if (auto* list = qobject_cast<DropDownList*>(widget)) {
            list->setListHeight(kDropDownListHeight);
        }
    }
    edit_->viewport()->update();
    client_->update();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    const Qt::WindowStates state = windowState();
    // A minimised, maximised or full-screen position is not recorded, so the settings keep the
    // place of the normal window.
    if (program_ == nullptr || (state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        return;
    }
    // The frame's corner is what moveTo passes to move(), so a recorded place puts the window back
    // without drifting by the width of its frame.
    const QRect frame = frameGeometry();
    TakeWindowMove(program_->settings, frame.x(), frame.y());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        // Set before onClosing runs, so a close asked for during that step does not start it
        // again.
        closed_ = true;
        titleTimer_.stop();
        if (!fatal_ && onClosing) {
            // The closing step needs the program, so it comes before releaseProgram; after a fatal
            // error it is left out. Its result does not stop the close, as the event is accepted
            // either way.
            runGuarded(onClosing);
        }
        releaseProgram();
    }
    event->accept();
}

} // namespace iw
