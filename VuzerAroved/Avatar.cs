using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The rig an animator binds through; built from files or at run time (AvatarBuilder).
    public sealed class Avatar : Object
    {
        private Avatar() { }

        public extern bool isValid { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isHuman { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
