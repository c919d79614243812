#pragma once
// Small helpers for the blank-padded texts of header fields and lists.

#include <string>
#include <string_view>

namespace iw {

/// `text` without its trailing blanks; a text of blanks only keeps one blank, and an empty text
/// stays empty. Used wherever blank-padded header fields are shown or looked up.
std::string TrimRight(std::string_view text);

} // namespace iw
