using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace AnimatorNUnitTests
{
    // The hierarchy optimisation as script code calls it: an animator without avatar cannot be
    // optimised, so both calls leave its hierarchy as it is, whatever the path array holds.
    [TestFixture]
    public class AnimatorUtilityTests
    {
        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
        }

        [Test]
        public void WithoutAvatarNothingChanges()
        {
            GameObject puppet = new GameObject("Puppet");
            Animator animator = puppet.AddComponent<Animator>();
            GameObject hips = new GameObject("Hips");
            hips.transform.parent = puppet.transform;
            foreach (string[] exposed in new string[][] { null, new string[0], new string[] { "Hips/Hand", null } })
            {
                AnimatorUtility.OptimizeTransformHierarchy(puppet, exposed);
                NAssert.IsTrue(animator.hasTransformHierarchy);
                NAssert.AreEqual(1, puppet.transform.childCount);
            }
            AnimatorUtility.DeoptimizeTransformHierarchy(puppet);
            NAssert.IsTrue(animator.hasTransformHierarchy);
            NAssert.AreSame(hips.transform, puppet.transform.GetChild(0));
            Object.DestroyImmediate(puppet);
        }
    }
}
