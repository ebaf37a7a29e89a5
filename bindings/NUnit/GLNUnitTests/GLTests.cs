using System;
using DerudTesting;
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

        // What each mesh overload hands the engine: submesh -1 (the whole mesh), the origin, no
        // rotation and scale one where the caller gives none. The same for the wire form.
        [Test]
        public void GizmoMeshOverloadsFillInTheirDefaults()
        {
            Mesh mesh = new Mesh();
            Vector3 p = new Vector3(1, 2, 3), s = new Vector3(2, 2, 2);
            Quaternion r = Quaternion.Euler(0, 90, 0);
            var cases = new[]
            {
                new { draw = (Action<bool>)(w => { if (w) Gizmos.DrawWireMesh(mesh); else Gizmos.DrawMesh(mesh); }), sub = -1, pos = Vector3.zero, rot = Quaternion.identity, scale = Vector3.one },
                new { draw = (Action<bool>)(w => { if (w) Gizmos.DrawWireMesh(mesh, p); else Gizmos.DrawMesh(mesh, p); }), sub = -1, pos = p, rot = Quaternion.identity, scale = Vector3.one },
                new { draw = (Action<bool>)(w => { if (w) Gizmos.DrawWireMesh(mesh, p, r); else Gizmos.DrawMesh(mesh, p, r); }), sub = -1, pos = p, rot = r, scale = Vector3.one },
                new { draw = (Action<bool>)(w => { if (w) Gizmos.DrawWireMesh(mesh, p, r, s); else Gizmos.DrawMesh(mesh, p, r, s); }), sub = -1, pos = p, rot = r, scale = s },
                new { draw = (Action<bool>)(w => { if (w) Gizmos.DrawWireMesh(mesh, 2); else Gizmos.DrawMesh(mesh, 2); }), sub = 2, pos = Vector3.zero, rot = Quaternion.identity, scale = Vector3.one },
                new { draw = (Action<bool>)(w => { if (w) Gizmos.DrawWireMesh(mesh, 2, p); else Gizmos.DrawMesh(mesh, 2, p); }), sub = 2, pos = p, rot = Quaternion.identity, scale = Vector3.one },
                new { draw = (Action<bool>)(w => { if (w) Gizmos.DrawWireMesh(mesh, 2, p, r); else Gizmos.DrawMesh(mesh, 2, p, r); }), sub = 2, pos = p, rot = r, scale = Vector3.one },
                new { draw = (Action<bool>)(w => { if (w) Gizmos.DrawWireMesh(mesh, 2, p, r, s); else Gizmos.DrawMesh(mesh, 2, p, r, s); }), sub = 2, pos = p, rot = r, scale = s },
            };
            Engine.WatchGizmoMeshes(true);
            try
            {
                for (int i = 0; i < cases.Length; ++i)
                {
                    foreach (bool wireForm in new[] { false, true })
                    {
                        cases[i].draw(wireForm);
                        bool wire;
                        int id, submesh;
                        Vector3 position, scale;
                        Quaternion rotation;
                        string row = "case " + i + (wireForm ? " wire" : "");
                        Assert.IsTrue(Engine.LastGizmoMesh(out wire, out id, out submesh, out position, out rotation, out scale), row);
                        Assert.AreEqual(wireForm, wire, row);
                        Assert.AreEqual(mesh.GetInstanceID(), id, row);
                        Assert.AreEqual(cases[i].sub, submesh, row);
                        Assert.AreEqual(cases[i].pos, position, row);
                        Assert.AreEqual(cases[i].rot, rotation, row);
                        Assert.AreEqual(cases[i].scale, scale, row);
                    }
                }
                // The screen-space texture draws nothing either, whatever it is given.
                Gizmos.DrawGUITexture(new Rect(0, 0, 8, 8), null);
                Gizmos.DrawGUITexture(new Rect(0, 0, 8, 8), null, 1, 1, 1, 1);
            }
            finally
            {
                Engine.WatchGizmoMeshes(false);
                VuzerAroved.Object.DestroyImmediate(mesh);
            }
        }
    }
}
