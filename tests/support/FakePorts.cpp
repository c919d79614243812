/*
 * Plays the sound device, the message area and the dialogs in memory, so a test can drive the
 * program and then look at what was asked of it. The message area keeps one byte per position and,
 * beside it, a map from positions to the characters those bytes cannot hold; selection
 * replacements go through replaceRange, which keeps the two in step. The dialogs note each opening
 * and then hand the model to a script where the test has set one; without a script the dialog
 * simply ends.
 */
#include "support/FakePorts.h"

#include "platform/Cp437.h"

#include <algorithm>

namespace iw::test {

void RecordingSoundDevice::play(const std::filesystem::path& file, std::function<void()> onEnd)
{
    played.push_back(file);
    // A second play() drops the first sound's notice without delivering it.
    onEnd_ = std::move(onEnd);
}

void RecordingSoundDevice::endCurrent()
{
    // The notice leaves onEnd_ before it runs, so one that calls play() for the next sound keeps
    // the new notice; clearing onEnd_ afterwards would wipe it.
    if (auto f = std::exchange(onEnd_, nullptr)) {
        f();
    }
}

std::vector<std::string> RecordingSoundDevice::names() const
{
    std::vector<std::string> out;
    for (const auto& p : played) {
        out.push_back(p.filename().string());
    }
    return out;
}

void MemoryMessageArea::setText(std::string_view bytes)
{
    text_ = std::string(bytes.substr(0, static_cast<size_t>(capacity_)));
    unicode_.reset();
    wide_.clear();
    // The revision rises even when the new text equals the old one.
    ++revision_;
    selFrom_ = selTo_ = caret_ = 0;
}

namespace {

/// A UTF-8 text as the area's bytes ("?" for a character code page 437 lacks) and those
/// characters by their positions in the bytes.
std::pair<std::string, std::map<int, std::string>> AreaBytesOf(std::string_view utf8)
{
    std::string bytes;
    std::map<int, std::string> wide;
    // The loop has no step of its own: NextUtf8Character moves pos on.
    for (size_t pos = 0; pos < utf8.size();) {
        const Utf8Character ch = NextUtf8Character(utf8, pos);
        // A malformed sequence has no code point; it takes the same path as an unmappable
        // character but is remembered as U+FFFD.
        const std::optional<unsigned char> byte = ch.codePoint ? UnicodeToCp437(*ch.codePoint) : std::nullopt;
        if (byte) {
            bytes += static_cast<char>(*byte);
            continue;
        }
        wide[static_cast<int>(bytes.size())] = ch.codePoint ? std::string(ch.bytes) : std::string("\uFFFD");
        bytes += '?';
        if (ch.codePoint && *ch.codePoint > 0xFFFF) {
            wide[static_cast<int>(bytes.size())] = "";
            bytes += '?';
        }
    }
    return { std::move(bytes), std::move(wide) };
}

} // namespace

void MemoryMessageArea::setUnicodeText(std::string_view utf8)
{
    auto [bytes, wide] = AreaBytesOf(utf8);
    // setText must come first, as it clears both wide_ and unicode_, which are filled below.
    setText(bytes);
    // Characters beyond the capacity cut must go too, or holdsCharactersOutsideCp437() would
    // answer for text that is not there.
    wide.erase(wide.lower_bound(static_cast<int>(text_.size())), wide.end());
    wide_ = std::move(wide);
    unicode_ = std::string(utf8);
}

std::string MemoryMessageArea::unicodeText() const
{
    // The text as it was set comes back byte for byte until an edit resets unicode_; after that it
    // is rebuilt from the bytes and wide_.
    return unicode_ ? *unicode_ : unicodeRange(0, static_cast<int>(text_.size()));
}

std::string MemoryMessageArea::unicodeRange(int from, int to) const
{
    from = std::clamp(from, 0, static_cast<int>(text_.size()));
    to = std::clamp(to, from, static_cast<int>(text_.size()));
    std::string out;
    for (int i = from; i < to; ++i) {
        const auto wide = wide_.find(i);
        // The map is asked first, because a "?" in text_ may be a real question mark or a
        // placeholder.
        out += wide != wide_.end() ? wide->second : Cp437ToUtf8(text_.substr(static_cast<size_t>(i), 1));
    }
    return out;
}

void MemoryMessageArea::replaceRange(int from, int to, std::string_view bytes,
                                     const std::map<int, std::string>& wide)
{
    // The replaced bytes free their room first: with capacity 10, 9 bytes of text and a selection
    // of 3, room is 10 - (9 - 3) = 4. What does not fit is cut from the end of the insertion,
    // never from the text after it.
    const size_t room = static_cast<size_t>(capacity_) - (text_.size() - static_cast<size_t>(to - from));
    const std::string_view kept = bytes.substr(0, std::min(bytes.size(), room));
    // The shift for all that follows the range: 5 bytes in place of [2, 4) give 3, so a character
    // at 6 moves to 9. It is negative when the text shrinks.
    const int grown = static_cast<int>(kept.size()) - (to - from);
    std::map<int, std::string> moved;
    // Entries inside [from, to) match neither branch and vanish with the bytes they stood for.
    for (auto& [at, ch] : wide_) {
        if (at < from) {
            moved.emplace(at, std::move(ch));
        } else if (at >= to) {
            moved.emplace(at + grown, std::move(ch));
        }
    }
    for (const auto& [at, ch] : wide) {
        if (at < static_cast<int>(kept.size())) {
            // Positions in `wide` count from the start of the insertion, hence the offset by
            // `from`.
            moved.emplace(from + at, ch);
        }
    }
    wide_ = std::move(moved);
    text_.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), kept);
    unicode_.reset();
    ++revision_;
    caret_ = from + static_cast<int>(kept.size());
    selFrom_ = selTo_ = caret_;
}

void MemoryMessageArea::replaceSelectionUnicode(std::string_view utf8)
{
    const auto [bytes, wide] = AreaBytesOf(utf8);
    replaceRange(selFrom_, selTo_, bytes, wide);
}

int MemoryMessageArea::lineCount() const
{
    // An empty text is one line, and a CR LF at the very end opens another, empty one. A lone CR
    // or LF does not count.
    int lines = 1;
    for (size_t i = 0; i + 1 < text_.size(); ++i) {
        if (text_[i] == '\r' && text_[i + 1] == '\n') {
            ++lines;
        }
    }
    return lines;
}

int MemoryMessageArea::lineStart(int line) const
{
    if (line <= 0) {
        return 0;
    }
    size_t pos = 0;
    for (int l = 0; l < line; ++l) {
        size_t br = text_.find("\r\n", pos);
        if (br == std::string::npos) {
            return -1;
        }
        pos = br + 2;
    }
    return static_cast<int>(pos);
}

int MemoryMessageArea::lineLength(int line) const
{
    int start = lineStart(line);
    if (start < 0) {
        return 0;
    }
    size_t br = text_.find("\r\n", static_cast<size_t>(start));
    // The CR LF is not part of the length; the last line runs to the end of the text.
    return static_cast<int>((br == std::string::npos ? text_.size() : br) - static_cast<size_t>(start));
}

std::string MemoryMessageArea::textRange(int from, int to) const
{
    from = std::clamp(from, 0, static_cast<int>(text_.size()));
    // Reversed bounds give an empty range here, whereas setSelection swaps them.
    to = std::clamp(to, from, static_cast<int>(text_.size()));
    return text_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

void MemoryMessageArea::setSelection(int from, int to)
{
    const int n = static_cast<int>(text_.size());
    selFrom_ = std::clamp(std::min(from, to), 0, n);
    selTo_ = std::clamp(std::max(from, to), 0, n);
    caret_ = selTo_;
}

void MemoryMessageArea::replaceSelection(std::string_view bytes)
{
    // The empty map marks the new bytes as plain, so a "?" among them is a real question mark.
    replaceRange(selFrom_, selTo_, bytes, {});
}

void MemoryMessageArea::setCaret(int position)
{
    caret_ = std::clamp(position, 0, static_cast<int>(text_.size()));
    // The selection collapses onto the caret, which turns the next replacement into an insertion.
    selFrom_ = selTo_ = caret_;
}

namespace {

// Reports to the RecordingDialogs that opened it, through a reference, so that object must outlive
// the box. Closing is counted by the destructor.
class RecordingLoadProgress final : public LoadProgress {
public:
    explicit RecordingLoadProgress(RecordingDialogs& dialogs) : dialogs_(dialogs) {}
    ~RecordingLoadProgress() override { ++dialogs_.progressClosed; }
    void show(int64_t position, int64_t fileSize, int32_t messageCount) override
    {
        dialogs_.progress.push_back({ position, fileSize, messageCount });
    }

private:
    RecordingDialogs& dialogs_;
};

} // namespace

// Names just the kinds that run() sends to `actions`; the others are listed there by literals and
// come out here as "other".
std::string_view DialogName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::search_query:
        return "search query";
    case DialogKind::search_results:
        return "search results";
    case DialogKind::steal_tagline:
        return "steal tagline";
    case DialogKind::spell:
        return "spell";
    case DialogKind::bulletins:
        return "bulletins";
    case DialogKind::pack_repair:
        return "pack";
    case DialogKind::database_manager:
        return "database manager";
    case DialogKind::setup_paths:
        return "paths";
    case DialogKind::setup_system:
        return "system";
    case DialogKind::setup_colors:
        return "colors";
    default:
        return "other";
    }
}

void RecordingDialogs::run(Program& program, DialogModel& model)
{
    // A case that returns is finished; one that breaks goes on to modelAction below. The casts
    // rely on kind() telling the model's real type.
    switch (model.kind()) {
    case DialogKind::about:
        opened.push_back("about");
        return;
    case DialogKind::setup_sounds:
        opened.push_back("sounds");
        return;
    case DialogKind::packet_info:
        opened.push_back("packet info");
        return;
    case DialogKind::taglines:
        opened.push_back("taglines");
        return;
    case DialogKind::internet_address:
        opened.push_back("internet address");
        return;
    case DialogKind::packet_manager:
        packetManager(program, static_cast<PacketManagerModel&>(model));
        return;
    case DialogKind::send_message:
        sendMessage(program, static_cast<SendMessageModel&>(model));
        return;
    case DialogKind::phone_list:
        opened.push_back("phone list");
        break;
    case DialogKind::character_picker:
        opened.push_back("character picker");
        break;
    case DialogKind::print_message:
        opened.push_back("print message");
        break;
    case DialogKind::search_query:
    case DialogKind::search_results:
    case DialogKind::steal_tagline:
    case DialogKind::spell:
    case DialogKind::bulletins:
    case DialogKind::pack_repair:
    case DialogKind::database_manager:
    case DialogKind::setup_paths:
    case DialogKind::setup_system:
    case DialogKind::setup_colors:
        opened.push_back(std::string(DialogName(model.kind())));
        // The opening is already recorded, so dialogs the action opens in turn are listed after
        // this one. An empty function is skipped, since calling it would throw.
        if (const auto action = actions.find(model.kind()); action != actions.end() && action->second) {
            action->second(model);
        }
        return;
    case DialogKind::thread_chooser:
        opened.push_back("thread");
        if (threadAction) {
            threadAction(static_cast<ThreadChooserModel&>(model));
        }
        return;
    case DialogKind::twits:
        opened.push_back("twits");
        break;
    case DialogKind::conferences:
        opened.push_back("conferences");
        break;
    case DialogKind::mail_router:
        opened.push_back("mail router");
        break;
    }
    if (modelAction) {
        modelAction(model);
    }
}

std::unique_ptr<LoadProgress> RecordingDialogs::openLoadProgress(Program&)
{
    ++progressOpened;
    return std::make_unique<RecordingLoadProgress>(*this);
}

} // namespace iw::test
