// Not yet built: the word list and the tagline choice.
#include "writer/SpellCheck.h"
#include "writer/Taglines.h"

namespace iw {

void LoadWordList(Program&) {}
void PickTagline(Program&) {}

} // namespace iw
