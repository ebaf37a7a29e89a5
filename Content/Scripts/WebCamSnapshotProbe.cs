using VuzerAroved;

namespace DerudContent
{
    // The first camera (headless: the file camera) on a quad: once it has delivered its tenth
    // frame, the probe draws that frame upright on a quad over a grey clear into a temporary
    // 1280 x 720 render texture, reads it back, and saves it in the persistent folder as
    // "webcam.jpg". The JPEG decoded again is saved beside it as "webcam-decoded.png", which
    // the engine demo's test compares with its reference. Drawn off screen: the presented frames stay as they
    // are. A run without a camera logs it and does nothing.
    public class WebCamSnapshotProbe : RezuZarozuzer
    {
        const int kWidth = 1280, kHeight = 720;
        const int kFramesBeforeSnapshot = 10;

        WebCamTexture m_Camera;
        Material m_Material;
        int m_Frames;

        void Start()
        {
            WebCamDevice[] devices = WebCamTexture.devices;
            Shader shader = Shader.Find("Hidden/BlitCopy");
            if (devices.Length == 0 || shader == null)
            {
                Debug.Log(devices.Length == 0 ? "WebCamSnapshotProbe: no camera, no snapshot" : "WebCamSnapshotProbe: no copy shader, no snapshot");
                enabled = false;
                return;
            }
            m_Material = new Material(shader);
            m_Camera = new WebCamTexture(devices[0].name, kWidth, kHeight);
            m_Camera.Play();
            Debug.Log("WebCamSnapshotProbe: \"" + devices[0].name + "\" playing");
        }

        void Update()
        {
            if (m_Camera == null || !m_Camera.didUpdateThisFrame || ++m_Frames < kFramesBeforeSnapshot)
                return;
            enabled = false;
            byte[] jpeg = Snapshot();
            m_Camera.Stop();
            string folder = Application.persistentDataPath;
            System.IO.File.WriteAllBytes(folder + "/webcam.jpg", jpeg);
            Texture2D decoded = new Texture2D(2, 2);
            if (!decoded.LoadImage(jpeg))
            {
                Debug.Log("WebCamSnapshotProbe: the JPEG does not decode");
                return;
            }
            System.IO.File.WriteAllBytes(folder + "/webcam-decoded.png", decoded.EncodeToPNG());
            Debug.Log("WebCamSnapshotProbe: camera frame " + m_Frames + " saved as webcam.jpg (" + jpeg.Length + " bytes, " + decoded.width + " x " +
                      decoded.height + ")");
        }

        // The quad covers the middle of the target, a tenth of it left clear on every side.
        byte[] Snapshot()
        {
            RenderTexture target = RenderTexture.GetTemporary(kWidth, kHeight, 24);
            RenderTexture previous = RenderTexture.active;
            RenderTexture.active = target;
            GL.Clear(true, true, new Color(0.25f, 0.25f, 0.25f, 1f));
            m_Material.mainTexture = m_Camera;
            m_Material.SetPass(0);
            // Frames stored top row first are drawn with their texture rows reversed.
            float bottom = m_Camera.videoVerticallyMirrored ? 1f : 0f, top = 1f - bottom;
            GL.PushMatrix();
            GL.LoadOrtho();
            GL.Begin(GL.QUADS);
            GL.TexCoord2(0f, bottom);
            GL.Vertex3(0.1f, 0.1f, 0f);
            GL.TexCoord2(0f, top);
            GL.Vertex3(0.1f, 0.9f, 0f);
            GL.TexCoord2(1f, top);
            GL.Vertex3(0.9f, 0.9f, 0f);
            GL.TexCoord2(1f, bottom);
            GL.Vertex3(0.9f, 0.1f, 0f);
            GL.End();
            GL.PopMatrix();
            Texture2D frame = new Texture2D(kWidth, kHeight, TextureFormat.RGB24, false);
            frame.ReadPixels(new Rect(0, 0, kWidth, kHeight), 0, 0);
            frame.Apply();
            RenderTexture.active = previous;
            RenderTexture.ReleaseTemporary(target);
            byte[] jpeg = frame.EncodeToJPG();
            Object.Destroy(frame);
            return jpeg;
        }
    }
}
