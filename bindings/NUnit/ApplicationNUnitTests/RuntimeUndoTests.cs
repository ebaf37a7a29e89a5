using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.ApplicationApi
{
    // A player keeps no undo history: the calls are accepted, null arguments included, and
    // change nothing.
    [TestFixture]
    public class RuntimeUndoTests
    {
        [Test]
        public void UndoCallsChangeNothingInThePlayer()
        {
            GameObject child = Engine.CreateGameObject("undo child");
            GameObject parent = Engine.CreateGameObject("undo parent");
            try
            {
                child.name = "renamed";
                RuntimeUndo.RecordObject(child, "rename");
                RuntimeUndo.RecordObjects(new Object[] { child, null, parent }, "several");
                RuntimeUndo.SetTransformParent(child.transform, parent.transform, "parent");
                NAssert.IsNull(child.transform.parent, "not re-parented");
                NAssert.AreEqual("renamed", child.name);
                RuntimeUndo.RecordObject(null, null);
                RuntimeUndo.RecordObjects(null, null);
                RuntimeUndo.SetTransformParent(null, null, null);
            }
            finally
            {
                Object.DestroyImmediate(child);
                Object.DestroyImmediate(parent);
            }
        }
    }
}
