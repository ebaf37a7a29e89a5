using System;

namespace VuzerAroved
{
    // Text or bytes imported from a file. Its text and bytes are read through internal calls that
    // the native bindings provide.
    public class TextAsset : Object
    {
    }
}
