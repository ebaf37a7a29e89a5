using System;
using System.Globalization;
using NUnit.Framework;

namespace WidgetsTextTests
{
    [TestFixture]
    public class CultureTests
    {
        // The suite is registered under LANG=fr_FR.UTF-8; this fails when the locale does not
        // reach the runtime, so the run stays meaningful.
        [Test]
        public void TheSuiteRunsWithADecimalCommaWhenItsLocaleIsFrench()
        {
            string lang = Environment.GetEnvironmentVariable("LANG") ?? string.Empty;
            if (!lang.StartsWith("fr_FR", StringComparison.Ordinal))
                Assert.Ignore("run outside its registered locale");
            Assert.AreEqual(",", CultureInfo.CurrentCulture.NumberFormat.NumberDecimalSeparator);
            Assert.AreEqual("2,5", 2.5f.ToString());
        }
    }
}
