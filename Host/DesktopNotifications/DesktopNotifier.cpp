/*
 * Keeps one process-wide notifier pointer, with a do-nothing notifier standing in while none is
 * set.
 */
#include "Host/DesktopNotifications/DesktopNotifier.h"

namespace host
{
namespace
{
DesktopNotifier* s_Notifier = nullptr;
}

DesktopNotifier& GetDesktopNotifier()
{
    static DesktopNotifier none;
    return s_Notifier ? *s_Notifier : none;
}

void SetDesktopNotifier(DesktopNotifier* notifier) { s_Notifier = notifier; }
}
