using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace VuzerAroved.iOS
{
    // A copy of a push notification the application received. Only the engine makes one that
    // holds a record; one made by script code holds none and reads empty (null, false, 0).
    [RequiredByNativeCode]
    public sealed class RemoteNotification
    {
        #pragma warning disable 169
        IntPtr notificationWrapper;  // the native record: the first field, zero once destroyed
        #pragma warning restore 169

        public RemoteNotification()
        {
        }

        ~RemoteNotification()
        {
            Destroy();
        }

        public extern string alertBody
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern bool hasAction
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int applicationIconBadgeNumber
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern string soundName
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern IDictionary userInfo
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();
    }
}
