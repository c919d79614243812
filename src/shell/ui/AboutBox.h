#pragma once
// The about box (resource ABOUT): a picture, the program's name and version, and OK (1).

#include "shell/ui/ProgramPicture.h"

#include "program/ui/GuardedDialog.h"

#include <string_view>

namespace iw {

inline constexpr std::string_view kAboutCaption = "About...";
inline constexpr std::string_view kAboutText = "Inkwagon v" IW_VERSION_TEXT;
inline constexpr std::string_view kAboutSound = "himan.wav";

class AboutBox final : public GuardedDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
};

} // namespace iw
