using System;
using System.Collections.Generic;
using System.Text;
using VuzerAroved;
using VuzerAroved.Serialization;
using VuzerAroved.UI;

namespace VuzerAroved.EventSystems
{
    // The scene's hub of UI input: it picks the one input module that runs, owns the selection
    // and sorts the hits of all raycasters into one list.
    [AddComponentMenu("Event/Event System")]
    public class EventSystem : UIBehaviour
    {
        List<BaseInputModule> m_SystemInputModules = new List<BaseInputModule>();
        BaseInputModule m_CurrentInputModule;

        [SerializeField] [FormerlySerializedAs("m_Selected")] GameObject m_FirstSelected;
        [SerializeField] bool m_sendNavigationEvents = true;
        [SerializeField] int m_DragThreshold = 5;

        GameObject m_CurrentSelected;
        bool m_SelectionGuard;
        BaseEventData m_DummyData;

        static EventSystem s_Current;
        static readonly Comparison<RaycastResult> s_RaycastComparer = RaycastComparer;

        public static EventSystem current
        {
            get { return s_Current; }
            set { s_Current = value; }
        }

        public bool sendNavigationEvents
        {
            get { return m_sendNavigationEvents; }
            set { m_sendNavigationEvents = value; }
        }

        public int pixelDragThreshold
        {
            get { return m_DragThreshold; }
            set { m_DragThreshold = value; }
        }

        public BaseInputModule currentInputModule
        {
            get { return m_CurrentInputModule; }
        }

        public GameObject firstSelectedGameObject
        {
            get { return m_FirstSelected; }
            set { m_FirstSelected = value; }
        }

        public GameObject currentSelectedGameObject
        {
            get { return m_CurrentSelected; }
        }

        [Obsolete("lastSelectedGameObject is no longer supported")]
        public GameObject lastSelectedGameObject
        {
            get { return null; }
        }

        public bool alreadySelecting
        {
            get { return m_SelectionGuard; }
        }

        BaseEventData baseEventDataCache
        {
            get
            {
                if (m_DummyData == null)
                    m_DummyData = new BaseEventData(this);
                return m_DummyData;
            }
        }

        protected EventSystem()
        {
        }

        public void UpdateModules()
        {
            GetComponents(m_SystemInputModules);
            for (int i = m_SystemInputModules.Count - 1; i >= 0; i--)
            {
                if (m_SystemInputModules[i] == null || !m_SystemInputModules[i].IsActive())
                    m_SystemInputModules.RemoveAt(i);
            }
        }

        public void SetSelectedGameObject(GameObject selected, BaseEventData pointer)
        {
            if (m_SelectionGuard)
            {
                Debug.LogError("Attempting to select " + selected + " while already selecting an object.");
                return;
            }
            m_SelectionGuard = true;
            if (selected == m_CurrentSelected)
            {
                m_SelectionGuard = false;
                return;
            }
            ExecuteEvents.Execute(m_CurrentSelected, pointer, ExecuteEvents.deselectHandler);
            m_CurrentSelected = selected;
            ExecuteEvents.Execute(m_CurrentSelected, pointer, ExecuteEvents.selectHandler);
            m_SelectionGuard = false;
        }

        public void SetSelectedGameObject(GameObject selected)
        {
            SetSelectedGameObject(selected, baseEventDataCache);
        }

        // Negative when lhs comes first.
        static int RaycastComparer(RaycastResult lhs, RaycastResult rhs)
        {
            if (lhs.module != rhs.module)
            {
                Camera lhsCamera = lhs.module == null ? null : lhs.module.eventCamera;
                Camera rhsCamera = rhs.module == null ? null : rhs.module.eventCamera;
                if (lhsCamera != null && rhsCamera != null && lhsCamera.depth != rhsCamera.depth)
                {
                    if (lhsCamera.depth < rhsCamera.depth)
                        return 1;
                    return -1;
                }
                int lhsSortOrder = lhs.module == null ? int.MinValue : lhs.module.sortOrderPriority;
                int rhsSortOrder = rhs.module == null ? int.MinValue : rhs.module.sortOrderPriority;
                if (lhsSortOrder != rhsSortOrder)
                    return rhsSortOrder.CompareTo(lhsSortOrder);
                int lhsRenderOrder = lhs.module == null ? int.MinValue : lhs.module.renderOrderPriority;
                int rhsRenderOrder = rhs.module == null ? int.MinValue : rhs.module.renderOrderPriority;
                if (lhsRenderOrder != rhsRenderOrder)
                    return rhsRenderOrder.CompareTo(lhsRenderOrder);
            }
            // Two ids may share a value (an id of no layer counts as the default one): then the
            // later keys decide, not the unstable sort.
            if (lhs.sortingLayer != rhs.sortingLayer)
            {
                int rid = SortingLayer.GetLayerValueFromID(rhs.sortingLayer);
                int lid = SortingLayer.GetLayerValueFromID(lhs.sortingLayer);
                if (rid != lid)
                    return rid.CompareTo(lid);
            }
            if (lhs.sortingOrder != rhs.sortingOrder)
                return rhs.sortingOrder.CompareTo(lhs.sortingOrder);
            if (lhs.depth != rhs.depth)
                return rhs.depth.CompareTo(lhs.depth);
            if (lhs.distance != rhs.distance)
                return lhs.distance.CompareTo(rhs.distance);
            return lhs.index.CompareTo(rhs.index);
        }

        public void RaycastAll(PointerEventData eventData, List<RaycastResult> raycastResults)
        {
            raycastResults.Clear();
            List<BaseRaycaster> modules = RaycasterManager.GetRaycasters();
            for (int i = 0; i < modules.Count; ++i)
            {
                BaseRaycaster module = modules[i];
                if (module == null || !module.IsActive())
                    continue;
                module.Raycast(eventData, raycastResults);
            }
            raycastResults.Sort(s_RaycastComparer);
        }

        public bool IsPointerOverGameObject()
        {
            return IsPointerOverGameObject(PointerInputModule.kMouseLeftId);
        }

        public bool IsPointerOverGameObject(int pointerId)
        {
            if (m_CurrentInputModule == null)
                return false;
            return m_CurrentInputModule.IsPointerOverGameObject(pointerId);
        }

        protected override void OnEnable()
        {
            base.OnEnable();
            if (s_Current == null)
                s_Current = this;
        }

        protected override void OnDisable()
        {
            if (m_CurrentInputModule != null)
            {
                m_CurrentInputModule.DeactivateModule();
                m_CurrentInputModule = null;
            }
            if (s_Current == this)
                s_Current = null;
            base.OnDisable();
        }

        void TickModules()
        {
            for (int i = 0; i < m_SystemInputModules.Count; i++)
            {
                if (m_SystemInputModules[i] != null)
                    m_SystemInputModules[i].UpdateModule();
            }
        }

        protected virtual void Update()
        {
            if (current != this)
                return;
            TickModules();

            bool changedModule = false;
            for (int i = 0; i < m_SystemInputModules.Count; i++)
            {
                BaseInputModule module = m_SystemInputModules[i];
                if (module.IsModuleSupported() && module.ShouldActivateModule())
                {
                    if (m_CurrentInputModule != module)
                    {
                        ChangeEventModule(module);
                        changedModule = true;
                    }
                    break;
                }
            }

            if (m_CurrentInputModule == null)
            {
                for (int i = 0; i < m_SystemInputModules.Count; i++)
                {
                    BaseInputModule module = m_SystemInputModules[i];
                    if (module.IsModuleSupported())
                    {
                        ChangeEventModule(module);
                        changedModule = true;
                        break;
                    }
                }
            }

            if (!changedModule && m_CurrentInputModule != null)
                m_CurrentInputModule.Process();
        }

        void ChangeEventModule(BaseInputModule module)
        {
            if (m_CurrentInputModule == module)
                return;
            if (m_CurrentInputModule != null)
                m_CurrentInputModule.DeactivateModule();
            if (module != null)
                module.ActivateModule();
            m_CurrentInputModule = module;
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            text.AppendLine("<b>Selected:</b>" + currentSelectedGameObject);
            text.AppendLine();
            text.AppendLine();
            text.AppendLine(m_CurrentInputModule != null ? m_CurrentInputModule.ToString() : "No module");
            return text.ToString();
        }
    }
}
