// Forwarding of the data subsystem's calls through its port (see FrontEndLinks.h).
#include "data/FrontEndLinks.h"

#include "engine/core/Port.h"

namespace FrontEndLinks {

// Each forwarder reads its hook from hooks() at the moment of the call, so a hook replaced by a
// test takes effect on the next call. The name string must stay paired with its hook.
WB_PORT_DEFINITIONS("FrontEndLinks")

void Popup(const std::string& text) { Fwd<void>("popup", hooks().popup, text); }
void ChangedInfo() { Fwd<void>("changedInfo", hooks().changedInfo); }

}  // namespace FrontEndLinks
