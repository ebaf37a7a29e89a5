using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Rendering;
using Object = VuzerAroved.Object;

#pragma warning disable 618 // the obsolete aliases are tested as they are

namespace CameraNUnitTests
{
    // Properties, aliases, matrices and the argument checks of the camera bindings.
    [TestFixture]
    public class CameraPropertyTests : CameraFixture
    {
        // (alias, property): each name writes what the other reads, in both directions.
        [TestCase("fov")]
        [TestCase("near")]
        [TestCase("far")]
        public void ObsoleteAliasesAreTheirPropertiesBothWays(string alias)
        {
            Camera camera = MakeCamera("c");
            Func<float> readNew, readOld;
            Action<float> writeNew, writeOld;
            switch (alias)
            {
                case "fov":
                    readNew = () => camera.fieldOfView; writeNew = v => camera.fieldOfView = v;
                    readOld = () => camera.fov; writeOld = v => camera.fov = v;
                    break;
                case "near":
                    readNew = () => camera.nearClipPlane; writeNew = v => camera.nearClipPlane = v;
                    readOld = () => camera.near; writeOld = v => camera.near = v;
                    break;
                default:
                    readNew = () => camera.farClipPlane; writeNew = v => camera.farClipPlane = v;
                    readOld = () => camera.far; writeOld = v => camera.far = v;
                    break;
            }
            writeOld(42.5f);
            Assert.AreEqual(42.5f, readNew(), alias + " -> property");
            writeNew(17.25f);
            Assert.AreEqual(17.25f, readOld(), "property -> " + alias);
        }

        [Test]
        public void PlainPropertiesStoreWhatTheyAreGiven()
        {
            Camera camera = MakeCamera("c");
            camera.depth = -3.5f;
            camera.orthographic = true;
            camera.orthographicSize = 7.0f;
            camera.cullingMask = unchecked((int)0x80000001);
            camera.eventMask = 0x10;
            camera.clearFlags = CameraClearFlags.Depth;
            camera.renderingPath = RenderingPath.VertexLit;
            camera.opaqueSortMode = OpaqueSortMode.NoDistanceSort;
            camera.transparencySortMode = TransparencySortMode.Orthographic;
            camera.depthTextureMode = DepthTextureMode.Depth | DepthTextureMode.DepthNormals;
            camera.backgroundColor = new Color(0.25f, 0.5f, 0.75f, 1.0f);
            camera.rect = new Rect(0.25f, 0.0f, 0.5f, 1.0f);
            camera.stereoConvergence = 3.0f;
            camera.stereoMirrorMode = true;
            camera.useOcclusionCulling = false;
            camera.layerCullSpherical = true;
            camera.clearStencilAfterLightingPass = true;
            camera.cameraType = CameraType.Preview;

            Assert.AreEqual(-3.5f, camera.depth);
            Assert.IsTrue(camera.orthographic);
            Assert.AreEqual(7.0f, camera.orthographicSize);
            Assert.AreEqual(unchecked((int)0x80000001), camera.cullingMask);
            Assert.AreEqual(0x10, camera.eventMask);
            Assert.AreEqual(CameraClearFlags.Depth, camera.clearFlags);
            Assert.AreEqual(RenderingPath.VertexLit, camera.renderingPath);
            Assert.AreEqual(OpaqueSortMode.NoDistanceSort, camera.opaqueSortMode);
            Assert.AreEqual(TransparencySortMode.Orthographic, camera.transparencySortMode);
            Assert.AreEqual(DepthTextureMode.Depth | DepthTextureMode.DepthNormals, camera.depthTextureMode);
            Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1.0f), camera.backgroundColor);
            Assert.AreEqual(new Rect(0.25f, 0.0f, 0.5f, 1.0f), camera.rect);
            Assert.AreEqual(3.0f, camera.stereoConvergence);
            Assert.IsTrue(camera.stereoMirrorMode);
            Assert.IsFalse(camera.useOcclusionCulling);
            Assert.IsTrue(camera.layerCullSpherical);
            Assert.IsTrue(camera.clearStencilAfterLightingPass);
            Assert.AreEqual(CameraType.Preview, camera.cameraType);
        }

        [Test]
        public void PixelRectFollowsTheViewportOnTheScreen()
        {
            Camera camera = MakeCamera("c");
            camera.rect = new Rect(0.5f, 0.0f, 0.5f, 0.5f);
            Assert.AreEqual(new Rect(512.0f, 0.0f, 512.0f, 384.0f), camera.pixelRect);
            Assert.AreEqual(512, camera.pixelWidth);
            Assert.AreEqual(384, camera.pixelHeight);
            camera.pixelRect = new Rect(0.0f, 0.0f, 256.0f, 768.0f);
            Assert.AreEqual(new Rect(0.0f, 0.0f, 0.25f, 1.0f), camera.rect);
        }

        [Test]
        public void AspectFollowsThePixelRectUntilSetAndAfterReset()
        {
            Camera camera = MakeCamera("c");
            Assert.AreEqual(1024.0f / 768.0f, camera.aspect, 1e-5f);
            camera.aspect = 2.0f;
            camera.rect = new Rect(0.0f, 0.0f, 0.5f, 1.0f);
            Assert.AreEqual(2.0f, camera.aspect, "an explicit aspect stays");
            camera.ResetAspect();
            Assert.AreEqual(512.0f / 768.0f, camera.aspect, 1e-5f);
        }

        [Test]
        public void ExplicitMatricesStayUntilReset()
        {
            Camera camera = MakeCamera("c");
            Matrix4x4 implicitView = camera.worldToCameraMatrix;
            Matrix4x4 view = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, Vector3.one);
            camera.worldToCameraMatrix = view;
            camera.transform.position = new Vector3(5, 0, 0);
            AreClose(view, camera.worldToCameraMatrix, 0.0f, "explicit view");
            camera.ResetWorldToCameraMatrix();
            Assert.AreNotEqual(implicitView, camera.worldToCameraMatrix, "follows the moved transform again");
            AreClose(new Vector3(5, 0, 0), camera.cameraToWorldMatrix.MultiplyPoint(Vector3.zero), 1e-5f, "camera position");

            Matrix4x4 implicitProjection = camera.projectionMatrix;
            camera.projectionMatrix = Matrix4x4.identity;
            camera.fieldOfView = 30.0f;
            AreClose(Matrix4x4.identity, camera.projectionMatrix, 0.0f, "explicit projection");
            camera.ResetProjectionMatrix();
            camera.ResetFieldOfView();
            Assert.AreEqual(60.0f, camera.fieldOfView);
            AreClose(implicitProjection, camera.projectionMatrix, 1e-6f, "implicit projection again");
        }

        // The reference: P with row 2 replaced by c - row 3, c = plane * 2 / dot(plane, P^-1 * s).
        static Matrix4x4 ReferenceOblique(Matrix4x4 projection, Vector4 plane)
        {
            Vector4 s = new Vector4(Math.Sign(plane.x), Math.Sign(plane.y), 1.0f, 1.0f);
            Vector4 q = projection.inverse * s;
            Vector4 c = plane * (2.0f / Vector4.Dot(plane, q));
            Matrix4x4 result = projection;
            for (int column = 0; column < 4; column++)
                result[2, column] = c[column] - projection[3, column];
            return result;
        }

        // (x, y, z, w) of the camera-space clip plane; x = y = 0 makes s (0, 0, 1, 1).
        [TestCase(0.0f, 0.0f, -1.0f, 2.0f)]
        [TestCase(0.5f, -0.25f, -1.0f, 3.0f)]
        [TestCase(-0.3f, 0.7f, -0.6f, 1.5f)]
        public void ObliqueMatrixReplacesTheNearPlaneAndLeavesTheCamera(float x, float y, float z, float w)
        {
            Camera camera = MakeCamera("c");
            Matrix4x4 before = camera.projectionMatrix;
            Vector4 plane = new Vector4(x, y, z, w);
            Matrix4x4 oblique = camera.CalculateObliqueMatrix(plane);
            AreClose(ReferenceOblique(before, plane), oblique, 1e-4f, "oblique");
            for (int column = 0; column < 4; column++)
            {
                Assert.AreEqual(before[0, column], oblique[0, column], "row 0 kept");
                Assert.AreEqual(before[3, column], oblique[3, column], "row 3 kept");
            }
            AreClose(before, camera.projectionMatrix, 0.0f, "the camera's projection");
        }

        // (length, raises)
        [TestCase(31, true)]
        [TestCase(32, false)]
        [TestCase(33, true)]
        [TestCase(0, true)]
        public void LayerCullDistancesTakeExactly32Floats(int length, bool raises)
        {
            Camera camera = MakeCamera("c");
            float[] distances = new float[length];
            for (int i = 0; i < length; i++)
                distances[i] = i * 10.0f - 5.0f;
            if (raises)
            {
                DerudException raised = Assert.Throws<DerudException>(() => camera.layerCullDistances = distances);
                Assert.AreEqual(" Array needs to contain exactly 32 floats for layerCullDistances.", raised.Message);
                CollectionAssert.AreEqual(new float[32], camera.layerCullDistances, "kept");
            }
            else
            {
                camera.layerCullDistances = distances;
                float[] read = camera.layerCullDistances;
                CollectionAssert.AreEqual(distances, read, "stored as given, negatives included");
                Assert.AreNotSame(read, camera.layerCullDistances, "a new array each read");
            }
        }

        [Test]
        public void LayerCullDistancesRefuseNull()
        {
            Camera camera = MakeCamera("c");
            NullReferenceException none = Assert.Throws<NullReferenceException>(() => camera.layerCullDistances = null);
            Assert.AreEqual("", none.Message, "the binding frame's null raise");
        }

        [Test]
        public void HdrReadsWhetherTheCameraReallyRendersHdr()
        {
            // llvmpipe renders into half-float textures, so the request is what decides.
            Assert.IsTrue(Engine.StartGraphics(64, 64), "the headless OpenGL ES device");
            Camera camera = MakeCamera("c");
            Assert.IsFalse(camera.hdr);
            camera.hdr = true;
            Assert.IsTrue(camera.hdr);
            camera.hdr = false;
            Assert.IsFalse(camera.hdr);
        }

        [Test]
        public void PreviewLayerAndFilterAnswerConstants()
        {
            Camera camera = MakeCamera("c");
            Assert.AreEqual(31, Camera.PreviewCullingLayer);
            Assert.IsTrue(camera.IsFiltered(camera.gameObject));
            Assert.IsTrue(camera.IsFiltered(null));
        }

        const string MultisampleHdrWarning =
            "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will render without HDR buffers. " +
            "Disable Antialiasing in the Quality settings if you want to use HDR.";

        [Test]
        public void HdrWarningsNameMultisamplingOnTheForwardPathOnly()
        {
            // llvmpipe renders into half-float targets and has mixed bit depth targets, so the
            // quality level's anti-aliasing is the one reason left that can hold here.
            Assert.IsTrue(Engine.StartGraphics(64, 64), "the headless OpenGL ES device");
            Engine.ResetQualitySettings();
            Camera camera = MakeCamera("c");
            camera.hdr = true;
            try
            {
                var cases = new[]
                {
                    new { path = RenderingPath.Forward, samples = 0, expected = new string[0] },
                    new { path = RenderingPath.Forward, samples = 4, expected = new[] { MultisampleHdrWarning } },
                    new { path = RenderingPath.Forward, samples = 2, expected = new[] { MultisampleHdrWarning } },
                    new { path = RenderingPath.VertexLit, samples = 4, expected = new string[0] },
                };
                foreach (var c in cases)
                {
                    camera.renderingPath = c.path;
                    QualitySettings.antiAliasing = c.samples;
                    CollectionAssert.AreEqual(c.expected, camera.GetHDRWarnings(), c.path + " with " + c.samples + " samples");
                }
                // The warning says why the camera renders without HDR: it does.
                camera.renderingPath = RenderingPath.Forward;
                QualitySettings.antiAliasing = 4;
                Assert.IsFalse(camera.hdr);
            }
            finally
            {
                // The other tests of the suite render without multisampling.
                QualitySettings.antiAliasing = 0;
            }
        }

        [Test]
        public void CopyFromNullLogsAndChangesNothing()
        {
            Camera camera = MakeCamera("c");
            camera.depth = 4.0f;
            Engine.BeginLogCapture();
            camera.CopyFrom(null);
            Engine.EndLogCapture();
            Assert.AreEqual(1, Engine.LogEntryCount());
            Assert.AreEqual("Camera to copy from must not be null", Engine.LogEntryMessage(0));
            Assert.AreEqual(4.0f, camera.depth);
        }

        [Test]
        public void CopyFromTakesPoseAndSettings()
        {
            Camera source = MakeCamera("source", 3.0f);
            source.fieldOfView = 25.0f;
            source.backgroundColor = Color.red;
            Camera camera = MakeCamera("c");
            camera.CopyFrom(source);
            Assert.AreEqual(25.0f, camera.fieldOfView);
            Assert.AreEqual(Color.red, camera.backgroundColor);
            AreClose(new Vector3(3.0f, 0.0f, 0.0f), camera.transform.position, 0.0f, "pose");
        }

        [Test]
        public void ConversionsRoundTripThroughTheScreen()
        {
            Camera camera = MakeCamera("c");
            Vector3 world = new Vector3(1.0f, -0.5f, 10.0f);
            Vector3 screen = camera.WorldToScreenPoint(world);
            AreClose(world, camera.ScreenToWorldPoint(screen), 1e-3f, "screen round trip");
            Vector3 viewport = camera.WorldToViewportPoint(world);
            AreClose(world, camera.ViewportToWorldPoint(viewport), 1e-3f, "viewport round trip");
            AreClose(viewport, camera.ScreenToViewportPoint(screen), 1e-5f, "screen to viewport");
            AreClose(screen, camera.ViewportToScreenPoint(viewport), 1e-3f, "viewport to screen");

            Ray centre = camera.ViewportPointToRay(new Vector3(0.5f, 0.5f, 123.0f));
            AreClose(new Vector3(0, 0, 1), centre.direction, 1e-5f, "z of the point is ignored");
            Ray sameCentre = camera.ScreenPointToRay(new Vector3(512.0f, 384.0f, -7.0f));
            AreClose(centre.direction, sameCentre.direction, 1e-5f, "screen centre");
        }

        // The camera form is the matrix form for projection times view, whatever the camera's
        // placement and projection; the planes face inwards, so a point the camera sees is on
        // the inner side of all six and a point behind it is not.
        [TestCase(false, 0.0f)]
        [TestCase(false, 35.0f)]
        [TestCase(true, 0.0f)]
        [TestCase(true, -60.0f)]
        public void FrustumPlanesOfACameraAreThoseOfItsMatrix(bool orthographic, float yaw)
        {
            Camera camera = MakeCamera("frustum", 3.0f);
            camera.transform.rotation = Quaternion.Euler(10.0f, yaw, 0.0f);
            camera.orthographic = orthographic;
            camera.orthographicSize = 4.0f;
            camera.nearClipPlane = 0.5f;
            camera.farClipPlane = 40.0f;
            Plane[] expected = GeometryUtility.CalculateFrustumPlanes(camera.projectionMatrix * camera.worldToCameraMatrix);
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(camera);
            Assert.AreEqual(6, planes.Length);
            for (int i = 0; i < 6; i++)
            {
                Assert.AreEqual(expected[i].normal, planes[i].normal, "normal " + i);
                Assert.AreEqual(expected[i].distance, planes[i].distance, "distance " + i);
            }
            Transform placed = camera.transform;
            Vector3 seen = placed.position + placed.forward * 10.0f;
            Vector3 behind = placed.position - placed.forward * 10.0f;
            foreach (Plane plane in planes)
                Assert.Greater(plane.GetDistanceToPoint(seen), 0.0f, "the seen point is inside");
            Assert.IsFalse(GeometryUtility.TestPlanesAABB(planes, new Bounds(behind, Vector3.one * 0.1f)), "the point behind is outside");
        }

        [Test]
        public void FrustumPlanesOfANullOrDestroyedCameraRaise()
        {
            Assert.Throws<NullReferenceException>(() => GeometryUtility.CalculateFrustumPlanes((Camera)null));
            Camera destroyed = MakeDestroyedCamera();
            Assert.Throws<NullReferenceException>(() => GeometryUtility.CalculateFrustumPlanes(destroyed));
        }

        [Test]
        public void MembersOfADestroyedCameraRaise()
        {
            Camera camera = MakeDestroyedCamera();
            Assert.Throws<NullReferenceException>(() => { float f = camera.fieldOfView; });
            Assert.Throws<NullReferenceException>(() => camera.depth = 1.0f);
            Assert.Throws<NullReferenceException>(() => { Rect r = camera.rect; });
            Assert.Throws<NullReferenceException>(() => camera.WorldToScreenPoint(Vector3.zero));
            Assert.Throws<NullReferenceException>(() => camera.CalculateObliqueMatrix(Vector4.zero));
            Assert.Throws<NullReferenceException>(() => camera.Render());
            Assert.Throws<NullReferenceException>(() => camera.ResetAspect());
        }
    }
}
