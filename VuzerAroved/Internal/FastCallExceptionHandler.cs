using System;

namespace VuzerAroved.Internal
{
    // A receiver of exceptions thrown by fast native calls. Nothing in the player creates or
    // invokes one.
    public delegate void FastCallExceptionHandler(Exception ex);
}
