#pragma once
// The options of the Setup System dialog: where the button bar and the lists stand, the
// tagline separator and the tearline, whether the start-up and exit questions are asked (and
// the answer taken when they are not), the margins and the quote character. Their defaults are
// the program as it always behaved; they are kept in a small file of their own beside iw.cfg
// (shell/SystemOptionsFile.h), so the layouts of iw.cfg and iw.pth stay as they are.

#include <cstdint>

namespace iw {

enum class BarPlace : uint8_t { left = 0, right = 1, hidden = 2 };
enum class ListsPlace : uint8_t { top = 0, bottom = 1, hidden = 2 };

/// A start-up or exit question: asked, or answered without asking by the action it names.
struct QuestionOption {
    bool ask = true;
    bool operator==(const QuestionOption&) const = default;
};

struct SystemOptions {
    QuestionOption OpenQwk;   ///< at start-up: open the packets found (the packet manager)
    QuestionOption KeepRep;   ///< at start-up: keep a reply packet found in the REP directory
    QuestionOption ArcOutbox; ///< at exit: make the reply packet from the OUTBOX
    QuestionOption KeepInbox; ///< at exit: keep the unpacked packet in the WORK directory
    /// Where the main window puts the button bar and the lists (shell/ClientRegions.h).
    BarPlace ButtonBar = BarPlace::right;
    ListsPlace Lists = ListsPlace::bottom;
    uint8_t TaglineSeparator = 254; ///< the byte between the version mark and the tagline
    bool ShowTearline = true;
    /// The quote character as the dialog shows it (16 at first). Quotes keep their "> " until
    /// the user changes it; then the character with this code leads each quoted line.
    uint8_t QuoteCharacter = 16;
    uint8_t LeftMargin = 0;
    uint8_t RightMargin = 78;

    bool operator==(const SystemOptions&) const = default;
};

/// The quote character shown at first, which stands for the usual "> ".
inline constexpr uint8_t kFirstQuoteCharacter = 16;

} // namespace iw
