#pragma once
// In-memory stand-ins for the sound device, the clock, the main window and the message area.

#include "platform/Clock.h"
#include "platform/MainWindowPort.h"
#include "platform/MessageArea.h"
#include "platform/SoundDevice.h"
#include "program/Dialogs.h"
#include "reader/Threads.h"
#include "startup/PacketManager.h"
#include "writer/SendMessage.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace iw::test {

/// Records the files asked for; plays nothing. endCurrent() delivers the end notice.
class RecordingSoundDevice final : public SoundDevice {
public:
    void play(const std::filesystem::path& file, std::function<void()> onEnd) override;
    void stop() override { onEnd_ = nullptr; }
    void endCurrent();

    std::vector<std::filesystem::path> played;
    /// The file names (without directory) of the sounds asked for, in order.
    std::vector<std::string> names() const;

private:
    std::function<void()> onEnd_;
};

class FixedClock final : public Clock {
public:
    LocalTime time { 1994, 3, 7, 9, 5, 0 };
    LocalTime now() const override { return time; }
};

class FakeMainWindow final : public MainWindowPort {
public:
    void show() override { ++shows; }
    void setTitle(std::string_view t) override { title = std::string(t); }
    void moveTo(const WindowRect& r) override { rect = r; }
    void redraw() override { ++redraws; }
    ScreenSize screenSize() const override { return screen; }
    void openDropDown(int id) override { droppedDown.push_back(id); }
    void setBusy(bool busy) override { busyChanges.push_back(busy); }

    int shows = 0;
    /// The lists whose drop-downs were opened, by control number, in order.
    std::vector<int> droppedDown;
    /// Each setBusy() in order: true when a busy time began, false when it ended.
    std::vector<bool> busyChanges;
    int redraws = 0;
    std::string title;
    WindowRect rect;
    ScreenSize screen { 1024, 768 };
};

/// A message area over a plain byte string, with the editor rules of the real one.
class MemoryMessageArea final : public MessageArea {
public:
    std::string text() const override { return text_; }
    void setText(std::string_view bytes) override;
    void setUnicodeText(std::string_view utf8) override;
    std::string unicodeText() const override;
    std::string unicodeRange(int from, int to) const override;
    void replaceSelectionUnicode(std::string_view utf8) override;
    bool holdsCharactersOutsideCp437() const override { return !wide_.empty(); }
    uint64_t revision() const override { return revision_; }
    int lineCount() const override;
    int lineStart(int line) const override;
    int lineLength(int line) const override;
    std::string textRange(int from, int to) const override;
    std::pair<int, int> selection() const override { return { selFrom_, selTo_ }; }
    void setSelection(int from, int to) override;
    void replaceSelection(std::string_view bytes) override;
    int caret() const override { return caret_; }
    void setCaret(int position) override;
    void setShown(bool shown) override { shown_ = shown; }
    bool isShown() const override { return shown_; }
    int capacity() const override { return capacity_; }
    void takeFocus() override { ++focusTaken; }

    /// A smaller capacity than the real area's, for tests of the limit.
    void setCapacity(int bytes) { capacity_ = bytes; }
    /// How often the area was given the keyboard focus.
    int focusTaken = 0;

private:
    std::string text_;
    /// The UTF-8 text last set while the text is still that one; empty otherwise.
    std::optional<std::string> unicode_;
    /// The characters code page 437 lacks, by position: text_ holds "?" there (twice for one
    /// above U+FFFF, which takes two positions as on the screen; the second maps to "").
    std::map<int, std::string> wide_;
    /// Replaces [from, to) of the text with `bytes` and the characters `wide` places in it.
    void replaceRange(int from, int to, std::string_view bytes, const std::map<int, std::string>& wide);
    uint64_t revision_ = 0;
    int selFrom_ = 0, selTo_ = 0, caret_ = 0;
    bool shown_ = true;
    int capacity_ = kMessageAreaCapacity;
};

/// The name a recorded dialog is listed by in RecordingDialogs::opened: "search query",
/// "search results", "steal tagline", "spell", "bulletins".
std::string_view DialogName(DialogKind kind);

/// Records the dialogs opened, by name ("about", "sounds", ...).
class RecordingDialogs final : public Dialogs {
public:
    /// Records the dialog in `opened` by its name ("about", "sounds", "packet info", "taglines",
    /// "internet address"); the packet manager and the Send Message box go to their entries
    /// below.
    void run(Program& program, DialogModel& model) override;
    /// Counts the box in progressOpened (not in `opened`) and records each update of it.
    std::unique_ptr<LoadProgress> openLoadProgress(Program&) override;
    /// Counts the box in packetManagerOpened and runs packetManagerAction on its rules (none:
    /// the box is closed at once, choosing nothing).
    void packetManager(Program&, PacketManagerModel& model)
    {
        ++packetManagerOpened;
        packetTitles.push_back(model.title());
        if (packetManagerAction) {
            packetManagerAction(model);
        }
    }
    /// Scripts the packet manager to select entry `index` and press OK.
    void choosePacket(int index)
    {
        packetManagerAction = [index](PacketManagerModel& model) {
            model.select(index);
            model.ok();
        };
    }
    /// Scripts the packet manager to be cancelled.
    void cancelPacketManager()
    {
        packetManagerAction = [](PacketManagerModel& model) { model.cancel(); };
    }
    /// Runs on the Thread chooser's rules (recorded as "thread" in `opened`); none: closed at once.
    std::function<void(ThreadChooserModel&)> threadAction;
    /// Counts the Send Message box in sendMessageOpened, records the texts it offered, and runs
    /// sendMessageAction on its rules (none: the box is cancelled).
    void sendMessage(Program&, SendMessageModel& model)
    {
        ++sendMessageOpened;
        sendOffers.push_back({ model.toText(), model.confText(), model.subjectText() });
        if (sendMessageAction) {
            sendMessageAction(model);
        }
    }
    /// Scripts the Send Message box to take the texts given (a text not given stays as offered),
    /// the Type (Private or Public), and OK.
    void sendWith(std::optional<std::string> to, std::optional<std::string> conf,
                  std::optional<std::string> subject, bool isPrivate = false)
    {
        sendMessageAction = [=](SendMessageModel& model) {
            if (to) {
                model.setToText(*to);
            }
            if (conf) {
                model.setConfText(*conf);
            }
            if (subject) {
                model.setSubjectText(*subject);
            }
            model.setPrivate(isPrivate);
            model.ok();
        };
    }
    /// Scripts the Send Message box to be cancelled.
    void cancelSend() { sendMessageAction = nullptr; }

    /// Runs on the model of the dialogs that have no entry of their own above (the phone list,
    /// the character picker, the print box, the twits, conference and mail router dialogs), after
    /// the dialog is recorded in `opened`.
    std::function<void(DialogModel&)> modelAction;
    /// What the dialogs of the searches, the tagline steal, the spell checker and the bulletin
    /// chooser do with their models, by kind (none: the dialog closes at once, as by Cancel).
    /// Each opening is recorded in `opened` by DialogName.
    std::map<DialogKind, std::function<void(DialogModel&)>> actions;
    /// Scripts the dialog of `Model` to run `action` on its model.
    template <typename Model>
    void onDialog(DialogKind kind, std::function<void(Model&)> action)
    {
        actions[kind] = [action = std::move(action)](DialogModel& model) {
            action(static_cast<Model&>(model));
        };
    }
    std::function<void(PacketManagerModel&)> packetManagerAction;
    std::function<void(SendMessageModel&)> sendMessageAction;
    int sendMessageOpened = 0;
    /// The To, Conf and Subject texts each Send Message box offered, in order.
    struct SendOffer {
        std::string to, conf, subject;
        bool operator==(const SendOffer&) const = default;
    };
    std::vector<SendOffer> sendOffers;
    int packetManagerOpened = 0;
    /// The frame title of each packet manager opened.
    std::vector<std::string> packetTitles;
    std::vector<std::string> opened;

    /// One show() of a load progress box.
    struct ProgressStep {
        int64_t position;
        int64_t fileSize;
        int32_t messageCount;
        bool operator==(const ProgressStep&) const = default;
    };
    std::vector<ProgressStep> progress;
    /// Load progress boxes opened and closed (destroyed) so far.
    int progressOpened = 0;
    int progressClosed = 0;
};

} // namespace iw::test
