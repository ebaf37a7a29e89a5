using NUnit.Framework;
using VuzerAroved;

namespace DerudTesting.Transforms
{
    // Positions, scales and translations in world and local space.
    [TestFixture]
    public class TransformMovementTests : TransformFixture
    {
        [Test]
        public void WorldAndLocalPositionFollowTheParentsPose()
        {
            Transform parent = Make("parent");
            parent.position = new Vector3(10, 0, 0);
            parent.rotation = Quaternion.Euler(0, 90, 0);
            parent.localScale = new Vector3(2, 2, 2);
            Transform child = Make("child", parent);

            child.localPosition = new Vector3(1, 0, 0);
            AreNear(new Vector3(1, 0, 0), child.localPosition, "stored local position");
            // world = parent's T x R x S applied to the local position: x turns into -z, doubled.
            AreNear(new Vector3(10, 0, -2), child.position, "world position");

            child.position = new Vector3(10, 4, 0);
            AreNear(new Vector3(0, 2, 0), child.localPosition, "local position from world");
        }

        [TestCase(Space.Self, 0f, 0f, -1f)]
        [TestCase(Space.World, 1f, 0f, 0f)]
        // Only World (0) is world space: any other value moves along the own axes.
        [TestCase((Space)7, 0f, 0f, -1f)]
        public void TranslateOnATurnedTransformMovesAlongTheChosenAxes(Space space, float x, float y, float z)
        {
            Transform t = Make("mover");
            t.position = new Vector3(1, 2, 3);
            t.rotation = Quaternion.Euler(0, 90, 0);
            t.Translate(new Vector3(1, 0, 0), space);
            AreNear(new Vector3(1 + x, 2 + y, 3 + z), t.position, "after Translate");
        }

        [Test]
        public void TranslateWithoutSpaceMovesInTheOwnFrameIncludingFloatForms()
        {
            Transform t = Make("mover");
            t.rotation = Quaternion.Euler(0, 90, 0);
            t.Translate(new Vector3(1, 0, 0));
            AreNear(new Vector3(0, 0, -1), t.position, "Vector3 form");
            t.Translate(0, 0, 1);
            AreNear(new Vector3(1, 0, -1), t.position, "float form, own z is world x");
            t.Translate(0, 0, 1, Space.World);
            AreNear(new Vector3(1, 0, 0), t.position, "float form, world");
        }

        [Test]
        public void TranslateRelativeToAnotherTransformUsesItsAxesAndNullMeansWorld()
        {
            Transform t = Make("mover");
            Transform frame = Make("frame");
            frame.rotation = Quaternion.Euler(0, 0, 90);
            frame.position = new Vector3(100, 100, 100);

            t.Translate(new Vector3(1, 0, 0), frame);
            AreNear(new Vector3(0, 1, 0), t.position, "along the frame's x (only its rotation counts)");
            t.Translate(2, 0, 0, (Transform)null);
            AreNear(new Vector3(2, 1, 0), t.position, "null: world axes");

            Destroy(frame);
            t.Translate(new Vector3(0, 0, 5), frame);
            AreNear(new Vector3(2, 1, 5), t.position, "destroyed: world axes, nothing raised");
        }

        [Test]
        public void LocalScaleIsStoredAndLossyScaleMultipliesDownTheChain()
        {
            Transform parent = Make("parent");
            parent.localScale = new Vector3(2, 3, 4);
            Transform child = Make("child", parent);
            child.localScale = new Vector3(0.5f, 2, -1);
            AreNear(new Vector3(0.5f, 2, -1), child.localScale, "stored");
            AreNear(new Vector3(1, 6, -4), child.lossyScale, "lossy");
            AreNear(new Vector3(2, 3, 4), parent.lossyScale, "root's lossy scale is its own");
        }
    }
}
