using System;

namespace VuzerAroved
{
    // Turns the mouse (Input's pointer position and button 0) into OnMouse messages of the game
    // objects under it. The engine calls DoSendMouseEvents once per frame, after the input step,
    // when the build uses mouse events. Three channels: 0 the GUI element a camera's GUILayer
    // finds under the pointer, 1 the 3D collider, 2 the
    // 2D collider; each is compared with the previous frame and with the object pressed earlier.
    // Messages go by name with no receiver required. Main thread only.
    static class SendMouseEvents
    {
        const int kChannelCount = 3;

        struct HitInfo
        {
            public GameObject target;
            public Camera camera;

            public HitInfo(GameObject target, Camera camera)
            {
                this.target = target;
                this.camera = camera;
            }

            public void SendMessage(string name)
            {
                target.SendMessage(name, null, SendMessageOptions.DontRequireReceiver);
            }

            public static implicit operator bool(HitInfo exists)
            {
                return exists.target != null && exists.camera != null;
            }

            public static bool Compare(HitInfo lhs, HitInfo rhs)
            {
                return lhs.target == rhs.target && lhs.camera == rhs.camera;
            }
        }

        static bool s_MouseUsed;
        static readonly HitInfo[] m_LastHit = new HitInfo[kChannelCount];
        static readonly HitInfo[] m_MouseDownHit = new HitInfo[kChannelCount];
        static readonly HitInfo[] m_CurrentHit = new HitInfo[kChannelCount];
        static Camera[] m_Cameras;

        // The immediate-mode GUI took this frame's mouse: the next call detects no hits.
        [RequiredByNativeCode]
        static void SetMouseMoved()
        {
            s_MouseUsed = true;
        }

        // skipRTCameras != 0 skips cameras that render into a texture (the engine passes 1).
        [RequiredByNativeCode]
        static void DoSendMouseEvents(int skipRTCameras)
        {
            Vector3 mousePosition = Input.mousePosition;
            int cameraCount = Camera.allCamerasCount;
            if (m_Cameras == null || m_Cameras.Length != cameraCount)
                m_Cameras = new Camera[cameraCount];
            Camera.GetAllCameras(m_Cameras);

            for (int i = 0; i < kChannelCount; ++i)
                m_CurrentHit[i] = new HitInfo();

            if (!s_MouseUsed)
            {
                // Later cameras overwrite earlier ones: the last camera that hits, or that clears
                // the colour buffer without hitting, decides each channel.
                for (int i = 0; i < m_Cameras.Length; ++i)
                    HitTest(m_Cameras[i], mousePosition, skipRTCameras);
            }

            for (int i = 0; i < kChannelCount; ++i)
                SendEvents(i, m_CurrentHit[i]);

            s_MouseUsed = false;
        }

        static void HitTest(Camera camera, Vector3 mousePosition, int skipRTCameras)
        {
            if (camera == null || (skipRTCameras != 0 && RendersIntoTexture(camera)))
                return;
            // Left and bottom edges inside, right and top edges outside.
            Rect rect = camera.pixelRect;
            if (!(mousePosition.x >= rect.x && mousePosition.x < rect.x + rect.width &&
                  mousePosition.y >= rect.y && mousePosition.y < rect.y + rect.height))
                return;
            GUILayer layer = camera.GetComponent<GUILayer>();
            if (layer)
            {
                GUIElement element = layer.HitTest(mousePosition);
                m_CurrentHit[0] = element ? new HitInfo(element.gameObject, camera) : new HitInfo();
            }
            if (camera.eventMask == 0)
                return;

            Ray ray = camera.ScreenPointToRay(mousePosition);
            float z = ray.direction.z;
            float distance = Mathf.Approximately(0.0f, z) ? Mathf.Infinity
                                                           : Mathf.Abs((camera.farClipPlane - camera.nearClipPlane) / z);
            int mask = camera.cullingMask & camera.eventMask;
            bool clearsColour = camera.clearFlags == CameraClearFlags.Skybox || camera.clearFlags == CameraClearFlags.SolidColor;

            GameObject hit = camera.RaycastTry(ray, distance, mask);
            if (hit != null)
                m_CurrentHit[1] = new HitInfo(hit, camera);
            else if (clearsColour)
                m_CurrentHit[1] = new HitInfo();

            GameObject hit2D = camera.RaycastTry2D(ray, distance, mask);
            if (hit2D != null)
                m_CurrentHit[2] = new HitInfo(hit2D, camera);
            else if (clearsColour)
                m_CurrentHit[2] = new HitInfo();
        }

        static bool RendersIntoTexture(Camera camera)
        {
            return camera.targetTexture != null;
        }

        static void SendEvents(int i, HitInfo hit)
        {
            bool mouseDownThisFrame = Input.GetMouseButtonDown(0);
            bool mousePressed = Input.GetMouseButton(0);

            if (mouseDownThisFrame)
            {
                if (hit)
                {
                    m_MouseDownHit[i] = hit;
                    m_MouseDownHit[i].SendMessage("OnMouseDown");
                }
            }
            else if (!mousePressed)
            {
                if (m_MouseDownHit[i])
                {
                    if (HitInfo.Compare(hit, m_MouseDownHit[i]))
                        m_MouseDownHit[i].SendMessage("OnMouseUpAsButton");
                    m_MouseDownHit[i].SendMessage("OnMouseUp");
                    m_MouseDownHit[i] = new HitInfo();
                }
            }
            else if (m_MouseDownHit[i])
            {
                m_MouseDownHit[i].SendMessage("OnMouseDrag");
            }

            if (HitInfo.Compare(hit, m_LastHit[i]))
            {
                if (hit)
                    hit.SendMessage("OnMouseOver");
            }
            else
            {
                if (m_LastHit[i])
                    m_LastHit[i].SendMessage("OnMouseExit");
                if (hit)
                {
                    hit.SendMessage("OnMouseEnter");
                    hit.SendMessage("OnMouseOver");
                }
            }
            m_LastHit[i] = hit;
        }
    }
}
