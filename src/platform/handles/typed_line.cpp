// A terminal or a console shows the typed line in its cells alone: a
// screen reader there reads them.
#include "platform/host.h"

namespace vorline {

void host_offer_typed_line(const TypedLine&) {}

}  // namespace vorline
