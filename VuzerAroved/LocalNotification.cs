using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace VuzerAroved.iOS
{
    // A notification to schedule, or a copy of one the application received. The wrapper owns its
    // native record and frees it when it is finalized.
    [RequiredByNativeCode]
    public sealed class LocalNotification
    {
        #pragma warning disable 169
        IntPtr notificationWrapper;  // the native record: the first field, zero once destroyed
        #pragma warning restore 169

        // The platform counts seconds from 2001-01-01 00:00:00 UTC.
        static long referenceDateTicks;

        static LocalNotification()
        {
            referenceDateTicks = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc).Ticks;
        }

        public LocalNotification()
        {
            InitWrapper();
        }

        ~LocalNotification()
        {
            Destroy();
        }

        // The stored moment, in UTC with unspecified kind.
        public DateTime fireDate
        {
            get { return new DateTime((long)(GetFireDate() * 10000000.0) + referenceDateTicks); }
            set { SetFireDate((double)(value.ToUniversalTime().Ticks - referenceDateTicks) / 10000000.0); }
        }

        public extern string timeZone
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern CalendarUnit repeatInterval
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern CalendarIdentifier repeatCalendar
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern string alertBody
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern string alertAction
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool hasAction
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern string alertLaunchImage
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int applicationIconBadgeNumber
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern string soundName
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern string defaultSoundName
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern IDictionary userInfo
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern double GetFireDate();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetFireDate(double dt);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWrapper();
    }
}
