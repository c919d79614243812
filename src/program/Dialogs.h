#pragma once
// The program's modal dialogs, as core operations open them. Each dialog's rules live in core;
// the ui binds its controls to them. Test doubles record which dialogs were opened.

#include <cstdint>
#include <memory>
#include <string_view>

namespace iw {

struct Program;
class PacketManagerModel;
class SendMessageModel;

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

class Dialogs {
public:
    virtual ~Dialogs() = default;
    /// The about box "About...", with its sound.
    virtual void showAbout(Program& program) = 0;
    /// The Setup Sounds dialog.
    virtual void setupSounds(Program& program) = 0;
    /// The Mail Packet Info box: the nine PacketInfo texts of the settings, and OK. Changes
    /// nothing. (Dialogs that have no such box show nothing.)
    virtual void showPacketInfo(Program& /*program*/) {}
    /// The Setup Taglines dialog (without a sound: the menu command plays it first). (Dialogs
    /// that have no such dialog change nothing.)
    virtual void taglines(Program& /*program*/) {}
    /// Opens the modal progress box of a database load, shown and painted before this returns:
    /// the caption kLoadProgressCaption, the label kLoadProgressLabel with the counter, the bar.
    /// None when there is no box to show (the load goes on without one).
    virtual std::unique_ptr<LoadProgress> openLoadProgress(Program& /*program*/) { return nullptr; }
    /// The modal box "BBS Packet Manager" over `model`, whose rules its buttons run; the model
    /// holds the result when the box closes. (Dialogs that have no such box choose nothing.)
    virtual void packetManager(Program& /*program*/, PacketManagerModel& /*model*/) {}
    /// The modal box "Send Message" over `model`, whose rules its controls run; the model holds
    /// the result when the box closes (accepted() after OK). (Dialogs that have no such box
    /// accept nothing, so nothing is sent.)
    virtual void sendMessage(Program& /*program*/, SendMessageModel& /*model*/) {}
    /// The modal box "Internet Address". (Dialogs that have no such box show nothing.)
    virtual void internetAddress(Program& /*program*/) {}
};

} // namespace iw
