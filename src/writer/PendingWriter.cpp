// Not yet built: the word list.
#include "writer/SpellCheck.h"

namespace iw {

void LoadWordList(Program&) {}

} // namespace iw
