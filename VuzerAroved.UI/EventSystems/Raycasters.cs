using System;
using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.UI;

namespace VuzerAroved.EventSystems
{
    // The enabled raycasters, in the order they registered.
    internal static class RaycasterManager
    {
        static readonly List<BaseRaycaster> s_Raycasters = new List<BaseRaycaster>();

        public static void AddRaycaster(BaseRaycaster baseRaycaster)
        {
            if (s_Raycasters.Contains(baseRaycaster))
                return;
            s_Raycasters.Add(baseRaycaster);
        }

        public static List<BaseRaycaster> GetRaycasters()
        {
            return s_Raycasters;
        }

        public static void RemoveRaycasters(BaseRaycaster baseRaycaster)
        {
            if (!s_Raycasters.Contains(baseRaycaster))
                return;
            s_Raycasters.Remove(baseRaycaster);
        }
    }

    public abstract class BaseRaycaster : UIBehaviour
    {
        public abstract void Raycast(PointerEventData eventData, List<RaycastResult> resultAppendList);

        public abstract Camera eventCamera { get; }

        [Obsolete("Please use sortOrderPriority and renderOrderPriority", false)]
        public virtual int priority
        {
            get { return 0; }
        }

        public virtual int sortOrderPriority
        {
            get { return int.MinValue; }
        }

        public virtual int renderOrderPriority
        {
            get { return int.MinValue; }
        }

        public override string ToString()
        {
            return "Name: " + gameObject + "\n" +
                "eventCamera: " + eventCamera + "\n" +
                "sortOrderPriority: " + sortOrderPriority + "\n" +
                "renderOrderPriority: " + renderOrderPriority;
        }

        protected override void OnEnable()
        {
            base.OnEnable();
            RaycasterManager.AddRaycaster(this);
        }

        protected override void OnDisable()
        {
            RaycasterManager.RemoveRaycasters(this);
            base.OnDisable();
        }
    }

    // Hits 3D colliders through its camera, nearest first.
    [AddComponentMenu("Event/Physics Raycaster")]
    [RequireComponent(typeof(Camera))]
    public class PhysicsRaycaster : BaseRaycaster
    {
        protected const int kNoEventMaskSet = -1;

        protected Camera m_EventCamera;

        [SerializeField] protected LayerMask m_EventMask = kNoEventMaskSet;

        static readonly Comparison<RaycastHit> s_HitComparer = (r1, r2) => r1.distance.CompareTo(r2.distance);

        protected PhysicsRaycaster()
        {
        }

        public override Camera eventCamera
        {
            get
            {
                if (m_EventCamera == null)
                    m_EventCamera = GetComponent<Camera>();
                return m_EventCamera != null ? m_EventCamera : Camera.main;
            }
        }

        public virtual int depth
        {
            get { return eventCamera != null ? (int)eventCamera.depth : 0xFFFFFF; }
        }

        public int finalEventMask
        {
            get { return eventCamera != null ? eventCamera.cullingMask & m_EventMask : kNoEventMaskSet; }
        }

        public LayerMask eventMask
        {
            get { return m_EventMask; }
            set { m_EventMask = value; }
        }

        // The ray under the pointer and how far it reaches: the camera's depth range. False
        // without a camera.
        internal bool PointerRay(PointerEventData eventData, out Camera camera, out Ray ray, out float distance)
        {
            camera = eventCamera;
            ray = default(Ray);
            distance = 0f;
            if (camera == null)
                return false;
            ray = camera.ScreenPointToRay(eventData.position);
            distance = camera.farClipPlane - camera.nearClipPlane;
            return true;
        }

        public override void Raycast(PointerEventData eventData, List<RaycastResult> resultAppendList)
        {
            Camera camera;
            Ray ray;
            float distance;
            if (!PointerRay(eventData, out camera, out ray, out distance))
                return;
            RaycastHit[] hits = Physics.RaycastAll(ray, distance, finalEventMask);
            if (hits.Length > 1)
                Array.Sort(hits, s_HitComparer);
            for (int b = 0; b < hits.Length; ++b)
            {
                RaycastResult result = new RaycastResult
                {
                    gameObject = hits[b].collider.gameObject,
                    module = this,
                    distance = hits[b].distance,
                    worldPosition = hits[b].point,
                    worldNormal = hits[b].normal,
                    screenPosition = eventData.position,
                    index = resultAppendList.Count,
                    sortingLayer = 0,
                    sortingOrder = 0
                };
                resultAppendList.Add(result);
            }
        }
    }

    // Hits 2D colliders through its camera, in the order the physics returns them.
    [AddComponentMenu("Event/Physics 2D Raycaster")]
    [RequireComponent(typeof(Camera))]
    public class Physics2DRaycaster : PhysicsRaycaster
    {
        protected Physics2DRaycaster()
        {
        }

        public override void Raycast(PointerEventData eventData, List<RaycastResult> resultAppendList)
        {
            Camera camera;
            Ray ray;
            float distance;
            if (!PointerRay(eventData, out camera, out ray, out distance))
                return;
            RaycastHit2D[] hits = Physics2D.GetRayIntersectionAll(ray, distance, finalEventMask);
            for (int b = 0; b < hits.Length; ++b)
            {
                SpriteRenderer sprite = hits[b].collider.gameObject.GetComponent<SpriteRenderer>();
                RaycastResult result = new RaycastResult
                {
                    gameObject = hits[b].collider.gameObject,
                    module = this,
                    distance = Vector3.Distance(camera.transform.position, hits[b].transform.position),
                    worldPosition = hits[b].point,
                    worldNormal = hits[b].normal,
                    screenPosition = eventData.position,
                    index = resultAppendList.Count,
                    sortingLayer = sprite != null ? sprite.sortingLayerID : 0,
                    sortingOrder = sprite != null ? sprite.sortingOrder : 0
                };
                resultAppendList.Add(result);
            }
        }
    }
}
