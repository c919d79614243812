#pragma once
// The program's one top-level window: the menu, the message area, the button bar, the three
// drop-down lists (along the bottom edge, unless Setup System put them or the bar elsewhere) and
// the title clock. The client area is laid out by MainWindowLayout; every command runs through
// RunGuarded.
//
// Use: make the window, make the Program over its ports (the window is the MainWindowPort,
// messageArea() the MessageArea), setProgram(), set the hooks, run the set-up (which starts the
// title clock through startTitleClock()), show().

#include "platform/MainWindowPort.h"
#include "platform/MessageArea.h"
#include "program/CommandTable.h"
#include "reader/ColorView.h"
#include "shell/MainWindowLayout.h"
#include "shell/TitleClock.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QPainter;
class QScrollBar;

namespace iw {

struct Program;
struct Menu;
class MessageEdit;
class QtMessageArea;
class DropDownList;
class PictureButton;
class StringListModel;
class ClientArea;
class ColorViewPainter;

class MainWindow final : public QMainWindow, public MainWindowPort {
    Q_OBJECT
public:
    /// Menu commands and control notifications have numbers of their own (menu command 501 is
    /// not button 501).
    enum class Source { menu, control };
    using Handler = std::function<void()>;

    /// The window runs its menu commands and controls through `commands` (which must outlive it).
    explicit MainWindow(CommandTable commands, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// The message area port over the edit control 601.
    MessageArea& messageArea();
    MessageEdit& messageEdit() { return *edit_; }
    /// The client area (the strip above the message area, and the colour view, paint here).
    QWidget& clientArea();
    /// The control with number `id` (see MainWindowControls()); nullptr for another number.
    QWidget* control(int id) const;

    /// Binds the window to the program: the drop-down lists show its lists, the window fields of
    /// its settings follow the window, and the commands that need it are enabled. The Program
    /// must stay alive until the window closes (closing releases it), or releaseProgram() must
    /// be called before it goes.
    void setProgram(Program& program);
    /// Unbinds the program: the lists show nothing and only the program-free commands remain.
    void releaseProgram();

    /// Starts the title clock: tick count 0, a tick every ten seconds.
    void startTitleClock();
    /// One tick of the title clock (what the timer does).
    void tickTitleClock();
    bool titleClockRunning() const { return titleTimer_.isActive(); }

    // MainWindowPort
    void show() override;
    void setTitle(std::string_view title) override;
    void moveTo(const WindowRect& rect) override;
    void redraw() override;
    ScreenSize screenSize() const override;
    void openDropDown(int id) override;
    /// The wait cursor over the whole program while busy.
    void setBusy(bool busy) override;

    /// The operation behind a menu command or a control's notification; empty when none is
    /// built (its menu item or button is then disabled). The one place commands are bound.
    Handler handlerFor(Source source, int number);
    /// Runs the operation of a command or notification through RunGuarded. A fatal file error
    /// ends the window's work: onFatal is called and the window no longer saves at close.
    void runCommand(Source source, int number);
    /// Enables exactly the menu items and buttons that have an operation.
    void updateCommandStates();
    /// Makes the items of every menu now, as their first opening would (a menu's items are made
    /// when it first opens): for callers that read the menus' actions before the user opens them.
    void fillAllMenus();

    /// Called once when the window closes, by any way, unless a fatal error came first: store
    /// the window rectangle, save the settings, run the exit steps. Runs guarded.
    std::function<void()> onClosing;
    /// Called after a fatal file error has been reported: end the program at once, saving
    /// nothing.
    std::function<void()> onFatal;
    /// A user's choice in drop-down list `id` (539, 532, 534) of entry `index`. Runs guarded.
    /// Set by the window to chooseListEntry; may be replaced.
    std::function<void(int id, int index)> onListSelected;
    /// Paints over the client area's background (the header strip, the colour view). Set by the
    /// window to paintMessageView; may be replaced.
    std::function<void(QPainter& painter)> paintClient;
    /// A mouse press in the client area, outside every control. Set by the window to
    /// pressOnClient; may be replaced.
    std::function<void(Qt::MouseButton button, QPoint at)> onClientPress;

    /// The bound program's header strip and, in the colour view, its message lines.
    void paintMessageView(QPainter& painter);
    /// A press on the header strip chooses the view: left the edit view, right the colour view.
    void pressOnClient(Qt::MouseButton button, QPoint at);
    /// The user's choice in a list: a database (539), a conference (532), a message (534).
    void chooseListEntry(int id, int index);

    /// Scrolls the colour view by `step` (`count` lines for a line step); false when the colour
    /// view is not shown, so the key goes elsewhere.
    bool scrollView(ScrollStep step, int count);
    /// The colour view's scroll bar (hidden while the text fits).
    QScrollBar& viewScrollBar() { return *viewBar_; }

    /// The client size last laid out; none before the first size change.
    const MainWindowLayout& layoutState() const { return layout_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    friend class ClientArea;

    void buildMenus();
    /// Makes the items of `qmenu` when it has none yet, with their states.
    void fillMenu(QMenu& qmenu);
    void fillMenu(QMenu& qmenu, const Menu& menu);
    /// Whether the program this desktop lacks for `command`'s menu item: its greying and tooltip.
    void followMissing(int command, QAction& action);
    void buildControls();
    void clientResized(QSize size);
    void applyPlacements(const MainWindowPlacements& placements);
    /// Moves the bar and the lists when the program's options put them elsewhere than now.
    void followLayoutChoices();
    void runGuarded(const Handler& step);
    /// Brings "Check while typing" in step with the settings and the dictionary.
    void followSpelling();
    void fail();
    bool minimised() const;
    /// The size the message view's painters draw for (ViewPaintSize of the view's region).
    ClientSize clientSize() const;
    /// The client area shared out by the places in force, at its present size.
    ClientRegions regions() const;
    /// Where the bound program's options put the bar and the lists; those in force without one.
    LayoutChoices layoutChoices() const;
    /// The scroll bar follows the colour view's frame: shown when the text does not fit.
    void syncViewBar();
    /// The edit control wraps and zooms as the view choices say.
    void applyViewChoices();

    CommandTable commands_;
    Program* program_ = nullptr;
    ClientArea* client_ = nullptr;
    MessageEdit* edit_ = nullptr;
    /// "Check while typing" over the edit control, while a program is set.
    class SpellingHighlighter* spelling_ = nullptr;
    std::unique_ptr<QtMessageArea> area_;
    std::map<int, QWidget*> controls_;
    std::map<int, PictureButton*> buttons_;
    std::map<int, DropDownList*> lists_;
    std::map<int, QAction*> actions_;
    /// The menus whose items are made at their first opening, with what they hold.
    std::vector<std::pair<QMenu*, const Menu*>> unfilledMenus_;
    /// Menu commands that cannot run on this desktop, with the tooltip that says why.
    std::map<int, QString> missing_;
    std::map<int, StringListModel*> models_;
    MainWindowLayout layout_;
    std::unique_ptr<ColorViewPainter> viewPainter_;
    QScrollBar* viewBar_ = nullptr;
    TitleClock titleClock_;
    QTimer titleTimer_;
    bool closed_ = false;
    bool fatal_ = false;
};

} // namespace iw
