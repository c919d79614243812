#pragma once
// The program's modal dialogs, as core operations open them. Each dialog's rules live in core;
// the ui binds its controls to them. Test doubles record which dialogs were opened.

namespace iw {

struct Program;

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
};

} // namespace iw
