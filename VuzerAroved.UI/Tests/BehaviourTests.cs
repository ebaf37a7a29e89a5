using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace VuzerArovedUITests
{
    public class PlainBehaviour : UIBehaviour
    {
        public int dimensionChanges;

        protected override void OnRectTransformDimensionsChange()
        {
            dimensionChanges++;
        }
    }

    [TestFixture]
    public class BehaviourTests : UIFixture
    {
        [Test]
        public void ActiveNeedsTheHierarchyAndDestroyedOutlivesTheObject()
        {
            GameObject parent = MakeObject("parent");
            PlainBehaviour behaviour = MakeObject("child", parent.transform).AddComponent<PlainBehaviour>();
            NAssert.IsTrue(behaviour.IsActive());
            parent.SetActive(false);
            NAssert.IsTrue(behaviour.enabled);
            NAssert.IsFalse(behaviour.IsActive(), "inactive parent");
            parent.SetActive(true);
            NAssert.IsFalse(behaviour.IsDestroyed());
            Object.DestroyImmediate(behaviour);
            NAssert.IsTrue(behaviour.IsDestroyed());
        }

        [Test]
        public void TheSizeMessageReachesTheHook()
        {
            PlainBehaviour behaviour = MakeObject("sized").AddComponent<PlainBehaviour>();
            int before = behaviour.dimensionChanges;
            ((RectTransform)behaviour.transform).sizeDelta = new Vector2(40, 30);
            NAssert.Greater(behaviour.dimensionChanges, before);
        }
    }
}
