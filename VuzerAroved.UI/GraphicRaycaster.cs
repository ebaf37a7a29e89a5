using System;
using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.Serialization;

namespace VuzerAroved.UI
{
    // Hits the graphics of its canvas under the pointer, deepest first, optionally hidden by
    // physics objects in front of them.
    [AddComponentMenu("Event/Graphic Raycaster")]
    [RequireComponent(typeof(Canvas))]
    public class GraphicRaycaster : BaseRaycaster
    {
        protected const int kNoEventMaskSet = -1;

        public enum BlockingObjects
        {
            None = 0,
            TwoD = 1,
            ThreeD = 2,
            All = 3
        }

        [FormerlySerializedAs("ignoreReversedGraphics")] [SerializeField] bool m_IgnoreReversedGraphics = true;
        [FormerlySerializedAs("blockingObjects")] [SerializeField] BlockingObjects m_BlockingObjects = BlockingObjects.None;
        [SerializeField] protected LayerMask m_BlockingMask = kNoEventMaskSet;

        Canvas m_Canvas;
        readonly List<Graphic> m_RaycastResults = new List<Graphic>();

        static readonly List<Graphic> s_SortedGraphics = new List<Graphic>();
        static readonly Comparison<Graphic> s_DepthComparer = (g1, g2) => g2.depth.CompareTo(g1.depth);

        protected GraphicRaycaster()
        {
        }

        public override int sortOrderPriority
        {
            get
            {
                if (canvas.renderMode == RenderMode.ScreenSpaceOverlay)
                    return canvas.sortingOrder;
                return base.sortOrderPriority;
            }
        }

        public override int renderOrderPriority
        {
            get
            {
                if (canvas.renderMode == RenderMode.ScreenSpaceOverlay)
                    return canvas.renderOrder;
                return base.renderOrderPriority;
            }
        }

        public bool ignoreReversedGraphics
        {
            get { return m_IgnoreReversedGraphics; }
            set { m_IgnoreReversedGraphics = value; }
        }

        public BlockingObjects blockingObjects
        {
            get { return m_BlockingObjects; }
            set { m_BlockingObjects = value; }
        }

        public Canvas canvas
        {
            get
            {
                if (m_Canvas == null)
                    m_Canvas = GetComponent<Canvas>();
                return m_Canvas;
            }
        }

        public override Camera eventCamera
        {
            get
            {
                if (canvas.renderMode == RenderMode.ScreenSpaceOverlay)
                    return null;
                if (canvas.renderMode == RenderMode.ScreenSpaceCamera && canvas.worldCamera == null)
                    return null;
                return canvas.worldCamera != null ? canvas.worldCamera : Camera.main;
            }
        }

        public override void Raycast(PointerEventData eventData, List<RaycastResult> resultAppendList)
        {
            if (canvas == null)
                return;
            Vector2 position = eventData.position;
            // A position that is not a number compares false with everything and would pass the
            // viewport test below; it hits nothing.
            if (float.IsNaN(position.x) || float.IsNaN(position.y))
                return;

            Camera currentEventCamera = eventCamera;
            Vector2 viewport;
            if (currentEventCamera == null)
                viewport = new Vector2(position.x / Screen.width, position.y / Screen.height);
            else
                viewport = currentEventCamera.ScreenToViewportPoint(position);
            if (viewport.x < 0f || viewport.x > 1f || viewport.y < 0f || viewport.y > 1f)
                return;

            float hitDistance = float.MaxValue;
            Ray ray = new Ray();
            if (currentEventCamera != null)
                ray = currentEventCamera.ScreenPointToRay(position);

            if (canvas.renderMode != RenderMode.ScreenSpaceOverlay && blockingObjects != BlockingObjects.None)
            {
                float distance = 100.0f;
                if (currentEventCamera != null)
                    distance = currentEventCamera.farClipPlane - currentEventCamera.nearClipPlane;
                if (blockingObjects == BlockingObjects.ThreeD || blockingObjects == BlockingObjects.All)
                {
                    RaycastHit hit;
                    if (Physics.Raycast(ray, out hit, distance, m_BlockingMask))
                        hitDistance = hit.distance;
                }
                if (blockingObjects == BlockingObjects.TwoD || blockingObjects == BlockingObjects.All)
                {
                    RaycastHit2D hit = Physics2D.Raycast(ray.origin, ray.direction, distance, m_BlockingMask);
                    if (hit.collider != null)
                        hitDistance = hit.fraction * distance;
                }
            }

            m_RaycastResults.Clear();
            Raycast(canvas, currentEventCamera, position, m_RaycastResults);

            for (int index = 0; index < m_RaycastResults.Count; index++)
            {
                GameObject go = m_RaycastResults[index].gameObject;
                Transform graphicTransform = go.transform;
                Vector3 graphicForward = graphicTransform.forward;
                if (ignoreReversedGraphics)
                {
                    Vector3 viewForward = currentEventCamera == null ? Vector3.forward : currentEventCamera.transform.rotation * Vector3.forward;
                    if (Vector3.Dot(viewForward, graphicForward) <= 0)
                        continue;
                }

                float distance;
                if (currentEventCamera == null || canvas.renderMode == RenderMode.ScreenSpaceOverlay)
                {
                    distance = 0;
                }
                else
                {
                    distance = Vector3.Dot(graphicForward, graphicTransform.position - ray.origin) / Vector3.Dot(graphicForward, ray.direction);
                    if (distance < 0)
                        continue;
                }
                if (distance >= hitDistance)
                    continue;

                RaycastResult castResult = new RaycastResult
                {
                    gameObject = go,
                    module = this,
                    distance = distance,
                    screenPosition = position,
                    index = resultAppendList.Count,
                    depth = m_RaycastResults[index].depth,
                    sortingLayer = canvas.sortingLayerID,
                    sortingOrder = canvas.sortingOrder
                };
                resultAppendList.Add(castResult);
            }
        }

        public static void Raycast(Canvas canvas, Camera eventCamera, Vector2 pointerPosition, List<Graphic> results)
        {
            IList<Graphic> foundGraphics = GraphicRegistry.GetGraphicsForCanvas(canvas);
            for (int i = 0; i < foundGraphics.Count; ++i)
            {
                Graphic graphic = foundGraphics[i];
                if (graphic.depth == -1 || !graphic.raycastTarget)
                    continue;
                if (!RectTransformUtility.RectangleContainsScreenPoint(graphic.rectTransform, pointerPosition, eventCamera))
                    continue;
                if (graphic.Raycast(pointerPosition, eventCamera))
                    s_SortedGraphics.Add(graphic);
            }
            s_SortedGraphics.Sort(s_DepthComparer);
            for (int i = 0; i < s_SortedGraphics.Count; ++i)
                results.Add(s_SortedGraphics[i]);
            s_SortedGraphics.Clear();
        }
    }
}
