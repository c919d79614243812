#pragma once
// The packet manager: choosing a waiting packet to open.

#include "platform/Prompter.h"
#include "program/Dialogs.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kPacketManagerCaption = "BBS Packet Manager";
inline constexpr std::string_view kPacketsFoundTitle = "QWK Packets Found: ";
/// The packets of the QWK directory, and the file box's mask (names match without regard to case).
inline constexpr std::string_view kPacketMask = "*.?w?";
inline constexpr std::string_view kBrowseMask = "*.?W?";
inline constexpr std::string_view kBrowseCaption = "Open";
inline constexpr std::string_view kDeletePacketQuestion = "Delete selected packet?";
inline constexpr std::string_view kBackupPacketQuestion = "Move selected packet to backup directory?";

inline const HelpLines kPacketManagerHelpLines {
    "This dialog lets you manage and open new packets in one step.",
    "To open a new packet, select from the list and then click OK.",
    "To locate a packet in another directory or drive, use Browse.",
    "You can also move a packet to the backups directory, or delete it.",
    "To avoid loading a new packet, click on Cancel.",
};

/// The list entry of a packet: "NAME : M-DD-YYYY : H:MM > SIZE", from the local time of its last
/// writing and its size in bytes ("MYBBS.QWK : 5-07-1994 : 9:05 > 512").
std::string PacketEntryText(std::string_view name, const std::tm& written, std::uintmax_t size);

/// The rules of the BBS Packet Manager box over a plain list; the box binds its controls to them.
///
/// Each entry remembers what it stands for: a packet of the QWK directory (by its file name) or a
/// file added with Browse (by its full path). OK, Delete and Backup go by that, never by cutting
/// the shown text at a blank, so a name with blanks opens the right file and a Browse entry is
/// never taken for a file of the QWK directory.
class PacketManagerModel final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::packet_manager; }

    struct Entry {
        std::string text;           ///< as the list shows it
        std::string fileName;       ///< the packet's name in the QWK directory; empty for a Browse entry
        std::filesystem::path path; ///< the full path of the file
        bool listed() const { return !fileName.empty(); }
    };

    /// Opening: one entry for every entry of the QWK directory that matches "*.?w?", sorted by
    /// text without regard to case; the first selected; the result empty.
    explicit PacketManagerModel(Program& program);

    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<std::string> texts() const;
    /// The selected entry; -1 for none.
    int selected() const { return selected_; }
    /// Selects entry `index`; an index outside the list selects none.
    void select(int index);
    /// "QWK Packets Found: " and the count of packets found at opening (it is kept as entries go).
    std::string title() const;

    /// The chosen packet as the box gives it: empty for none, the file name and one blank for a
    /// listed packet, the full path for a Browse entry.
    const std::string& result() const { return result_; }
    /// The chosen packet's full path; none when nothing is to be opened.
    const std::optional<std::filesystem::path>& chosenPacket() const { return chosen_; }

    /// OK: the selected entry becomes the result (nothing selected: the result stays as it
    /// was). The box closes.
    void ok();
    /// Cancel: the result is empty. The box closes.
    void cancel();
    /// "Delete": asks "Delete selected packet?". Yes deletes the selected listed packet from the
    /// QWK directory (a file already gone is not missed), removes its entry and selects the one
    /// before. A Browse entry, and a folder, are neither deleted nor removed. Throws
    /// FatalFileError when the file cannot be deleted.
    void deleteSelected();
    /// "Backup": asks "Move selected packet to backup directory?". Yes moves the selected listed
    /// packet into the BACKUPS directory (keeping both when one of that name is there already),
    /// removes its entry and selects the one before; as Delete for the rest.
    void backupSelected();
    /// "Browse": the file-open box in the QWK directory with the mask "*.?W?"; a chosen file is
    /// added by its full path, sorted in and not selected.
    void browse();
    /// "Help": the help box with the box's five lines.
    void help();

private:
    /// The selected listed packet, when it is still a file to delete or move; removes the entry
    /// of one that no longer exists.
    const Entry* selectedPacket();
    void removeSelected();
    /// Puts `entry` at its place in the sorted list; gives its index.
    int insertSorted(Entry entry);

    Program& program_;
    std::vector<Entry> entries_;
    int selected_ = -1;
    int found_ = 0;
    std::string result_;
    std::optional<std::filesystem::path> chosen_;
};

/// Opens the packet manager on the QWK directory; gives the full path of the chosen packet, if any.
std::optional<std::filesystem::path> RunPacketManager(Program& program);

} // namespace iw
