using System.Globalization;
using System.Threading;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    [TestFixture]
    public class LabelProgressTests : ControlFixture
    {
        // A culture with a decimal comma must not change what the label shows.
        [Test]
        public void ALabelShowsTheReportingBarsValueAndPercentage()
        {
            CultureInfo culture = Thread.CurrentThread.CurrentCulture;
            Thread.CurrentThread.CurrentCulture = new CultureInfo("fr-FR");
            try
            {
                GameObject go = Make("bar");
                UIProgressBar bar = Add<UIProgressBar>(go);
                bar.foregroundWidget = MakeWidget(go, "fg", 100, 10);
                UILabel value = Add<UILabel>(Make("value"));
                UILabel percent = Add<UILabel>(Make("percent"));
                EventDelegate.Add(bar.onChange, value.SetCurrentProgress);
                EventDelegate.Add(bar.onChange, percent.SetCurrentPercent);
                bar.value = 0.25f;
                Assert.AreEqual("0.25", value.text);
                Assert.AreEqual("25%", percent.text);
                value.SetCurrentProgress();
                Assert.AreEqual("0.25", value.text, "no bar reporting: the text stays");
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = culture;
            }
        }
    }
}
