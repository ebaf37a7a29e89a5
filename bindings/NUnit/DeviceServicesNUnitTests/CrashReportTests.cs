using System;
using System.IO;
using System.Reflection;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.DeviceServices
{
    // Reports in a caches folder of the test's own. The list is read once per process, so each
    // test forgets it first (the field is private to CrashReport).
    [TestFixture]
    public class CrashReportTests
    {
        string m_Caches;

        static void ForgetReportList()
        {
            typeof(CrashReport).GetField("reportList", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, null);
        }

        string ReportPath(string name)
        {
            return Path.Combine(Path.Combine(m_Caches, "CrashReports"), name);
        }

        [SetUp]
        public void OwnCaches()
        {
            m_Caches = Path.Combine(Path.GetTempPath(), "caches-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(m_Caches);
            Engine.UseCachesFolder(m_Caches);
            ForgetReportList();
        }

        [TearDown]
        public void Clean()
        {
            ForgetReportList();
            Engine.UseCachesFolder("");
            Directory.Delete(m_Caches, true);
        }

        [Test]
        public void AnEmptyFolderListsNothing()
        {
            Directory.CreateDirectory(Path.Combine(m_Caches, "CrashReports"));
            NAssert.IsNull(CrashReport.lastReport);
            NAssert.IsEmpty(CrashReport.reports);
            CrashReport.RemoveAll();
            NAssert.IsEmpty(CrashReport.reports);
        }

        [Test]
        public void ReportsOfCrashedChildrenRunOldestFirstAndAreRemoved()
        {
            string newer = Engine.CrashChildWritingReport();
            NAssert.IsNotNull(newer, "the child left a report");
            string older = Engine.CrashChildWritingReport();
            NAssert.IsNotNull(older, "the second child left a report");
            NAssert.IsTrue(Engine.BackdateCrashReport(older, 3600.0));

            CrashReport[] listed = CrashReport.reports;
            NAssert.AreEqual(2, listed.Length);
            NAssert.AreEqual(DateTimeKind.Unspecified, listed[0].time.Kind);
            NAssert.That(listed[0].time, Is.LessThan(listed[1].time));
            NAssert.AreEqual(3600.0, (listed[1].time - listed[0].time).TotalSeconds, 1.0);
            NAssert.That(listed[1].time, Is.GreaterThan(new DateTime(2020, 1, 1)));
            NAssert.AreSame(listed[1], CrashReport.lastReport);
            foreach (CrashReport report in listed)
                StringAssert.Contains("Signal: 4 (SIGILL)", report.text);
            // A copy each time, of one list.
            NAssert.AreNotSame(listed, CrashReport.reports);
            NAssert.AreSame(listed[0], CrashReport.reports[0]);

            CrashReport.RemoveAll();
            NAssert.IsEmpty(CrashReport.reports);
            NAssert.IsNull(CrashReport.lastReport);
            NAssert.IsFalse(File.Exists(ReportPath(newer)));
            NAssert.IsFalse(File.Exists(ReportPath(older)));
        }

        [Test]
        public void TheListIsReadOnceAndKeepsAReportThatCannotBeDeleted()
        {
            string first = Engine.CrashChildWritingReport();
            NAssert.IsNotNull(first);
            CrashReport report = CrashReport.lastReport;
            NAssert.IsNotNull(report);
            // Written after the first read: not listed.
            NAssert.IsNotNull(Engine.CrashChildWritingReport());
            NAssert.AreEqual(1, CrashReport.reports.Length);

            File.Delete(ReportPath(first));
            report.Remove();
            NAssert.AreEqual(new[] { report }, CrashReport.reports, "its file could not be deleted");
        }

        [Test]
        public void AReportThatDoesNotDecodeIsListedWithoutTimeOrText()
        {
            Directory.CreateDirectory(Path.Combine(m_Caches, "CrashReports"));
            File.WriteAllText(ReportPath("crash-garbage.txt"), "not a crash report\n");
            CrashReport[] listed = CrashReport.reports;
            NAssert.AreEqual(1, listed.Length);
            NAssert.AreEqual(new DateTime(1970, 1, 1), listed[0].time);
            NAssert.IsNull(listed[0].text);
            listed[0].Remove();
            NAssert.IsEmpty(CrashReport.reports);
            NAssert.IsEmpty(Directory.GetFiles(Path.Combine(m_Caches, "CrashReports")));
        }
    }
}
