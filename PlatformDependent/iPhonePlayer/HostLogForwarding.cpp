// The host facilities' error and warning lines go to the engine's log, as the engine's own do.
// The platform layer installs the forwarding while the player's code loads (a static object:
// every player and every test that links the platform layer has it); the host log keeps its
// handler in a constant-initialized slot, so the order of static construction does not matter.
#include "Host/Log/HostLog.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
void ForwardToEngineLog(HostLogLevel level, const std::string& text)
{
    if (level == HostLogLevel::kError)
        ErrorString(text);
    else
        WarningString(text);
}

struct HostLogForwarding
{
    HostLogForwarding() { SetHostLogHandler(&ForwardToEngineLog); }
};
const HostLogForwarding s_Forwarding;
}
