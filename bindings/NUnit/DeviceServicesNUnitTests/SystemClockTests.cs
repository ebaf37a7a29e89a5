using System;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.DeviceServices
{
    [TestFixture]
    public class SystemClockTests
    {
        static DateTime Utc(int seconds, int milliseconds)
        {
            return new DateTime(1970, 1, 1, 0, 0, seconds, milliseconds, DateTimeKind.Utc);
        }

        [Test]
        public void HalvesRoundToTheEvenNeighbour()
        {
            var rows = new[]
            {
                new { date = Utc(0, 0), seconds = 0L },
                new { date = Utc(1, 500), seconds = 2L },
                new { date = Utc(2, 500), seconds = 2L },
                new { date = Utc(2, 501), seconds = 3L },
                new { date = Utc(0, 0).AddSeconds(-1.5), seconds = -2L },
            };
            foreach (var row in rows)
                NAssert.AreEqual(row.seconds, SystemClock.ToUnixTimeSeconds(row.date), row.date.ToString("o"));
            NAssert.AreEqual(2500L, SystemClock.ToUnixTimeMilliseconds(Utc(2, 500)));
            NAssert.AreEqual(0L, SystemClock.ToUnixTimeMilliseconds(Utc(0, 0).AddTicks(5000)), "half a millisecond goes to 0");
            NAssert.AreEqual(2L, SystemClock.ToUnixTimeMilliseconds(Utc(0, 0).AddTicks(15000)), "one and a half go to 2");
        }

        [Test]
        public void ALocalDateIsShiftedByTheLocalOffset()
        {
            DateTime local = new DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind.Local);
            long expected = SystemClock.ToUnixTimeSeconds(local.ToUniversalTime());
            NAssert.AreEqual(expected, SystemClock.ToUnixTimeSeconds(local));
            // The suite runs in UTC+05:30 (bindings/CMakeLists.txt).
            TimeSpan offset = TimeZoneInfo.Local.GetUtcOffset(local);
            NAssert.AreEqual(TimeSpan.FromMinutes(330), offset, "the suite's zone");
            DateTime sameClockAsUtc = new DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind.Utc);
            NAssert.AreEqual(SystemClock.ToUnixTimeSeconds(sameClockAsUtc) - (long)offset.TotalSeconds, SystemClock.ToUnixTimeSeconds(local));
        }

        [Test]
        public void AnUnspecifiedDateIsTakenAsLocal()
        {
            DateTime unspecified = new DateTime(2026, 1, 1, 8, 30, 0, DateTimeKind.Unspecified);
            DateTime local = DateTime.SpecifyKind(unspecified, DateTimeKind.Local);
            NAssert.AreEqual(SystemClock.ToUnixTimeMilliseconds(local), SystemClock.ToUnixTimeMilliseconds(unspecified));
        }

        // Every date the class library can hold fits in 64 bits, in seconds and in milliseconds,
        // so the conversions' overflow exception cannot be reached: the extremes convert.
        [Test]
        public void TheClassLibrarysExtremesConvert()
        {
            DateTime last = DateTime.SpecifyKind(DateTime.MaxValue, DateTimeKind.Utc);
            DateTime first = DateTime.SpecifyKind(DateTime.MinValue, DateTimeKind.Utc);
            NAssert.AreEqual(253402300800L, SystemClock.ToUnixTimeSeconds(last));
            NAssert.AreEqual(-62135596800L, SystemClock.ToUnixTimeSeconds(first));
            NAssert.AreEqual(253402300800000L, SystemClock.ToUnixTimeMilliseconds(last));
        }

        [Test]
        public void NowIsTheLocalTime()
        {
            DateTime before = DateTime.Now;
            DateTime now = SystemClock.now;
            DateTime after = DateTime.Now;
            NAssert.AreEqual(DateTimeKind.Local, now.Kind);
            NAssert.That(now, Is.InRange(before, after));
        }
    }
}
