#pragma once
// The program's modal dialogs, as core operations open them. Each dialog's rules live in core;
// the ui binds its controls to them. Test doubles record which dialogs were opened.

#include <cstdint>
#include <memory>
#include <string_view>

namespace iw {

struct Program;

inline constexpr std::string_view kLoadProgressCaption =
    "Inkwagon: Loading the database...and creating lists...";
inline constexpr std::string_view kLoadProgressLabel = "Messages Processed:";

/// The bar of the load progress box, in the box's pixels: solid red (255, 0, 0) with a thin
/// black outline from x kLeft to kLeft + ProgressBarWidth(), y kTop to kBottom.
struct LoadProgressBar {
    static constexpr int kLeft = 17;
    static constexpr int kTop = 22;
    static constexpr int kBottom = 88;
    static constexpr int kFullWidth = 517;
};

/// The bar's width for a walk at byte `position` of a file of `fileSize` bytes: 517 x position
/// / file size, cut to a whole number (0 for an empty file).
inline int ProgressBarWidth(int64_t position, int64_t fileSize)
{
    if (fileSize <= 0 || position <= 0) {
        return 0;
    }
    if (position >= fileSize) {
        return LoadProgressBar::kFullWidth;
    }
    return static_cast<int>(LoadProgressBar::kFullWidth * position / fileSize);
}

/// The open progress box of a database load. The walk calls show() only when its count of
/// messages is a multiple of ten, and once more at the end; the box closes when the object is
/// destroyed (it does not wait for the user). A box need repaint only when the bar width or
/// the count changed.
class LoadProgress {
public:
    virtual ~LoadProgress() = default;
    /// The walk stands at byte `position` of a file of `fileSize` bytes with `messageCount`
    /// messages processed: draw the bar and the counter.
    virtual void show(int64_t position, int64_t fileSize, int32_t messageCount) = 0;
};

/// The dialogs the program shows, one per widget class: the ui's dialog table has one row for
/// each, naming the widget that runs the dialog's model.
enum class DialogKind {
    about,            ///< "About..." (resource ABOUT)
    setup_sounds,     ///< Setup Sounds (SOUNDS), model SoundsSetup
    packet_info,      ///< Mail Packet Info, model PacketInfoModel
    taglines,         ///< Setup Taglines (TAGLINES), model TaglinesSetup
    packet_manager,   ///< BBS Packet Manager (PACKET), model PacketManagerModel
    send_message,     ///< Send Message, model SendMessageModel
    internet_address, ///< Internet Address, model InternetAddressForm
    phone_list,       ///< Phone List (PHONE), model PhoneListModel
    character_picker, ///< Character Picker (ASCII), model CharacterPickerModel
    print_message,    ///< Print Message (PRINT), model PrintMessageModel
    search_query,     ///< Search Query (SEARCH), model SearchQueryModel
    search_results,   ///< Search Results, model SearchResultsModel
    steal_tagline,    ///< "Stealing Tagline...", model StealTagModel
    spell,            ///< Setup SpellCheck (SPELL), model SpellModel
    bulletins,        ///< View Bulletin (BULLETINS), model BulletinsModel
    pack_repair,      ///< Pack/Repair Database, model PackRepairModel
    database_manager, ///< Setup Database (DATABASE), model DatabaseManagerModel
    setup_paths,      ///< Setup Inkwagon (SETUP), model SetupPathsModel
    setup_system,     ///< Setup System (SYSTEM), model SetupSystemModel
    setup_colors,     ///< Setup Colors (COLORS), model SetupColorsModel
    thread_chooser,   ///< Thread, model ThreadChooserModel
    twits,            ///< Setup Twits (TWITS), model TwitsSetup
    conferences,      ///< Setup Conferences (CONFERENCES), model ConferencesSetup
    mail_router,      ///< Mail Router (ROUTER), model RouterSetup
};

/// Every dialog kind, for the tests that check the ui's table has a row for each.
inline constexpr DialogKind kDialogKinds[] = {
    DialogKind::about,
    DialogKind::setup_sounds,
    DialogKind::packet_info,
    DialogKind::taglines,
    DialogKind::packet_manager,
    DialogKind::send_message,
    DialogKind::internet_address,
    DialogKind::phone_list,
    DialogKind::character_picker,
    DialogKind::print_message,
    DialogKind::search_query,
    DialogKind::search_results,
    DialogKind::steal_tagline,
    DialogKind::spell,
    DialogKind::bulletins,
    DialogKind::pack_repair,
    DialogKind::database_manager,
    DialogKind::setup_paths,
    DialogKind::setup_system,
    DialogKind::setup_colors,
    DialogKind::thread_chooser,
    DialogKind::twits,
    DialogKind::conferences,
    DialogKind::mail_router,
};

/// The state and rules of one opening of a modal dialog, built by the core before the dialog
/// opens and holding the result when it closes. The widget binds its controls to the model's
/// rules and shows the model's state again after each. A rule may throw FatalFileError: the
/// dialog then closes as its window's close would, and the error goes on to the caller.
class DialogModel {
public:
    virtual ~DialogModel() = default;
    virtual DialogKind kind() const = 0;
};

/// A dialog with no state of its own (the about box, the packet info box).
template <DialogKind Kind>
class PlainDialog final : public DialogModel {
public:
    DialogKind kind() const override { return Kind; }
};
using AboutModel = PlainDialog<DialogKind::about>;
/// The Mail Packet Info box shows the nine PacketInfo texts of the settings and changes nothing.
using PacketInfoModel = PlainDialog<DialogKind::packet_info>;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    /// Runs the modal dialog of `model` until it closes. A fatal file error raised by one of its
    /// rules closes it and is thrown again from here, once the dialog's event loop has ended (an
    /// exception must never pass through that loop). (Dialogs that show nothing leave the model
    /// as it was built: nothing chosen, nothing accepted.)
    virtual void run(Program& program, DialogModel& model) = 0;
    /// Opens the modal progress box of a database load, shown and painted before this returns:
    /// the caption kLoadProgressCaption, the label kLoadProgressLabel with the counter, the bar.
    /// None when there is no box to show (the load goes on without one).
    virtual std::unique_ptr<LoadProgress> openLoadProgress(Program& /*program*/) { return nullptr; }
};

} // namespace iw
