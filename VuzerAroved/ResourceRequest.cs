using System;

namespace VuzerAroved
{
    // The asynchronous load of a resource. The engine writes the caller's path and type when it
    // makes the request; asset loads them synchronously, so reading it before the request is
    // done finishes the load at once.
    [RequiredByNativeCode]
    public class ResourceRequest : AsyncOperation
    {
        #pragma warning disable 169, 649
        internal string m_Path;
        internal Type m_Type;
        #pragma warning restore 169, 649

        public Object asset
        {
            get { return Resources.Load(m_Path, m_Type); }
        }
    }
}
