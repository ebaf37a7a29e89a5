using System;
using NUnit.Framework;
using VuzerAroved;

#pragma warning disable 618 // the obsolete plug-in event is tested as it is

namespace GLNUnitTests
{
    // GL's argument checks and Gizmos in the player, which need no device.
    [TestFixture]
    public class GLTests
    {
        // (mode, accepted): lines 1, triangles 4, strip 5 and quads 7 only.
        [TestCase(0, false)]
        [TestCase(1, true)]
        [TestCase(2, false)]
        [TestCase(3, false)]
        [TestCase(4, true)]
        [TestCase(5, true)]
        [TestCase(6, false)]
        [TestCase(7, true)]
        [TestCase(-7, false)]
        public void BeginAcceptsOnlyTheFourPrimitives(int mode, bool accepted)
        {
            if (accepted)
            {
                GL.Begin(mode);
                GL.End();
                return;
            }
            DerudException raised = Assert.Throws<DerudException>(() => GL.Begin(mode));
            Assert.AreEqual("Invalid mode for GL.Begin", raised.Message);
        }

        [Test]
        public void ThePluginEventRefusesANullCallback()
        {
            Assert.Throws<ArgumentException>(() => GL.IssuePluginEvent(IntPtr.Zero, 3));
            GL.IssuePluginEvent(3);
        }

        [Test]
        public void GizmosKeepNothingInThePlayer()
        {
            Gizmos.color = Color.red;
            Assert.AreEqual(Color.white, Gizmos.color);
            Gizmos.matrix = Matrix4x4.TRS(Vector3.one, Quaternion.identity, Vector3.one);
            Assert.AreEqual(Matrix4x4.identity, Gizmos.matrix);
            Gizmos.DrawRay(Vector3.one, Vector3.up);
            Gizmos.DrawRay(new Ray(Vector3.zero, Vector3.forward));
            Gizmos.DrawWireSphere(Vector3.zero, 1.0f);
            Gizmos.DrawSphere(Vector3.zero, 1.0f);
            Gizmos.DrawWireCube(Vector3.zero, Vector3.one);
            Gizmos.DrawCube(Vector3.zero, Vector3.one);
            Gizmos.DrawIcon(Vector3.zero, "icon");
            Gizmos.DrawFrustum(Vector3.zero, 60.0f, 10.0f, 0.1f, 1.5f);
        }
    }
}
