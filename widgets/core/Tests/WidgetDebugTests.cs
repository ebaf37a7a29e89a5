using System.Linq;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsCoreTests
{
    [TestFixture]
    public class WidgetDebugTests : WidgetFixture
    {
        [Test]
        public void TheOverlayKeepsTheLast21Lines()
        {
            WidgetDebug.lines.Clear();
            for (int i = 0; i < 25; ++i)
                WidgetDebug.LogString("line " + i);
            Assert.AreEqual(21, WidgetDebug.lines.Count);
            Assert.AreEqual("line 4", WidgetDebug.lines[0]);
            Assert.AreEqual("line 24", WidgetDebug.lines.Last());
            WidgetDebug.Log(1, 2.5f, 3);
            Assert.AreEqual("1" + WidgetCoreTexts.DebugLogSeparator + "2.5" + WidgetCoreTexts.DebugLogSeparator + "3",
                            WidgetDebug.lines.Last());
            WidgetDebug.lines.Clear();
        }

        [Test]
        public void RaycastDebuggingLabelsTheHoveredObjectsPath()
        {
            GameObject root = Make("root");
            GameObject button = Child(root, "button(Clone)");
            UICamera.hoveredObject = button;
            try
            {
                WidgetDebug.debugRaycast = true;
                Assert.AreEqual(WidgetCoreTexts.DebugHoverPrefix + "root/button", WidgetDebug.HoverLabel());
                WidgetDebug.debugRaycast = false;
                Assert.IsNull(WidgetDebug.HoverLabel());
            }
            finally
            {
                UICamera.hoveredObject = null;
            }
        }

        [Test]
        public void TheClipboardTakesWhatIsCopied()
        {
            WidgetTools.clipboard = "copied text";
            Assert.AreEqual("copied text", WidgetTools.clipboard);
        }
    }
}
