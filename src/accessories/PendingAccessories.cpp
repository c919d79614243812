// Not yet built: the text-file viewers.
#include "accessories/TextViewers.h"

namespace iw {

void ShowWelcome(Program&) {}

} // namespace iw
