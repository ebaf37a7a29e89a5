using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // One crash report left by an earlier run in the caches folder's "CrashReports". The list is
    // read once per process, on the first use of reports or lastReport, and then kept: reports
    // written later in the run are not added; removed ones leave it through Remove only.
    //
    // Threads: any script thread; reportLock guards every use of reportList.
    public sealed class CrashReport
    {
        static List<CrashReport> reportList;
        static object reportLock;

        readonly string reportId;
        public readonly DateTime time;
        public readonly string text;

        static CrashReport()
        {
            reportLock = new object();
        }

        CrashReport(string id, DateTime time, string text)
        {
            reportId = id;
            this.time = time;
            this.text = text;
        }

        // Oldest first: a copy, taken under the lock.
        public static CrashReport[] reports
        {
            get
            {
                PopulateReports();
                lock (reportLock)
                    return reportList.ToArray();
            }
        }

        // The newest report, or null.
        public static CrashReport lastReport
        {
            get
            {
                PopulateReports();
                lock (reportLock)
                    return reportList.Count > 0 ? reportList[reportList.Count - 1] : null;
            }
        }

        public static void RemoveAll()
        {
            foreach (CrashReport report in reports)
                report.Remove();
        }

        // The file goes first, outside the lock; a report whose file stays stays listed.
        public void Remove()
        {
            if (!RemoveReport(reportId))
                return;
            lock (reportLock)
                reportList.Remove(this);
        }

        // The platform layer's calls run under the lock too. A report that does not decode keeps
        // time 1970-01-01 and a null text.
        static void PopulateReports()
        {
            lock (reportLock)
            {
                if (reportList != null)
                    return;
                string[] names = GetReports();
                reportList = new List<CrashReport>(names.Length);
                foreach (string name in names)
                {
                    double secondsSinceEpoch;
                    string reportText;
                    GetReportData(name, out secondsSinceEpoch, out reportText);
                    DateTime crashed = new DateTime(1970, 1, 1).AddSeconds(secondsSinceEpoch);
                    reportList.Add(new CrashReport(name, crashed, reportText));
                }
                reportList.Sort(Compare);
            }
        }

        static int Compare(CrashReport a, CrashReport b)
        {
            long ta = a.time.Ticks;
            long tb = b.time.Ticks;
            if (ta > tb)
                return 1;
            if (ta < tb)
                return -1;
            return 0;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string[] GetReports();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetReportData(string name, out double secondsSinceEpoch, out string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool RemoveReport(string name);
    }
}
