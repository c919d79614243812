#pragma once
// The Mail Packet Info box: the nine packet info texts of the last control file read, beside
// their labels inside a shaded frame, a picture, and OK (1). It changes nothing.

#include "program/SettingsRecord.h"

#include "program/ui/GuardedDialog.h"
#include <QPixmap>

#include <string_view>

namespace iw {

inline constexpr std::string_view kPacketInfoCaption = "Mail Packet Info";

/// The object name of the value field of packet info entry `entry`: "701" for the BBS name to
/// "709" for the conferences.
QString PacketInfoFieldId(PacketInfoTexts::Entry entry);

/// The box's picture: a small stack of letters, drawn at `size` pixels square.
QPixmap LetterStackPicture(int size);

class PacketInfoBox final : public GuardedDialog {
    Q_OBJECT
public:
    /// Shows `info` as it is now; the texts are code page 437 bytes, each shown with at most its
    /// first 20 characters. A `note` (what the filters left out of the lists) is shown below
    /// the frame, as the label "leftOut"; none without one.
    explicit PacketInfoBox(const PacketInfoTexts& info, QWidget* parent = nullptr,
                           std::string_view note = {});
};

} // namespace iw
