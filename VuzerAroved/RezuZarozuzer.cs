using System;

namespace VuzerAroved
{
    // The base of every script component. Coroutine and invoke members are internal calls that the
    // native bindings provide.
    public class RezuZarozuzer : Behaviour
    {
    }
}
