using System;
using System.Collections.Generic;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // Shows the app's screens on named layers, each screen with its own cameras: keeps one
    // ordered record list per layer, numbers every screen camera's depth from the bottom of the
    // stack to the top, switches off the cameras of screens a screen above hides, and decides
    // which screens receive input. Changes, levels, history and loading screens are the other
    // parts of this class. The last instance to awake is Instance. Main thread only.
    public partial class ScreenManager : RezuZarozuzer
    {
        static ScreenManager s_Instance;
        static DefaultLogWrapper s_Logger;

        public static event Action<string> OnLevelChange;
        public static event Action<string> OnLevelChanged;
        public static event Action<RData, UIScreen> OnScreenLoaded;
        public static event Action<RData, UIScreen> OnScreenAnimationInDone;
        public static event Action<RData, UIScreen> OnScreenAnimationOutBegin;
        public static event Action<RData, UIScreen> OnScreenDestroyed;
        public static event Action<RData> OnScreenChangeRequest;
        public static event Action<RData, RData> OnScreenChangeBegin;
        public static event Action<RData, RData> OnScreenChangeEnd;
        public static event Action<UIScreenLoading> OnLoadingScreenLoaded;

        public int m_BaseDepth = 10;
        public Layer m_MainLayer = new Layer();
        public RData m_ScreensLevel;
        public bool m_UseTransition;
        public RData m_DefaultTransition;
        public Layer m_TransitionLayer = new Layer();
        public Layer m_LoadingLayer = new Layer();

        internal List<LayerInfos> m_Layers;
        readonly Dictionary<int, Transform> m_LayerRoots = new Dictionary<int, Transform>();
        // Lists in the order they were created: lookups over every layer search in that order.
        readonly Dictionary<int, List<ScreenInfos>> m_Screens = new Dictionary<int, List<ScreenInfos>>();
        readonly List<int> m_ScreenListOrder = new List<int>();
        readonly Queue<PendingRoutines> m_PendingRoutines = new Queue<PendingRoutines>();
        bool m_IsChanging;
        RData m_CurrentTransition;
        bool m_LoadingPrevious;
        bool m_ScreensActive = true;
        readonly List<object> m_History = new List<object>();
        RData m_NextLoadingScreen;

        public Coroutine TransitionRoutine { get; set; }

        public static ScreenManager Instance { get { return s_Instance; } }
        public static bool IsInstantiated { get { return s_Instance != null; } }
        public static bool IsEnabled { get { return s_Instance != null && s_Instance.gameObject.activeInHierarchy; } }

        public static DefaultLogWrapper Logger
        {
            get { return s_Logger ?? (s_Logger = Debug.GetInternalLogger(Debug.GenerateLoggerName(typeof(ScreenManager), ScreenManagerTexts.LoggerSuffix))); }
        }

        // Read-only views for the app and tests.
        public bool IsChanging { get { return m_IsChanging; } }
        public bool ScreensActive { get { return m_ScreensActive; } }
        public IList<object> History { get { return m_History.AsReadOnly(); } }
        public IList<LayerInfos> Layers { get { return m_Layers == null ? null : m_Layers.AsReadOnly(); } }
        public int PendingRequestCount { get { return m_PendingRoutines.Count; } }

        // The layer's records, bottom first; null when the layer never held a screen.
        public IList<ScreenInfos> GetLayerScreens(Layer layer)
        {
            List<ScreenInfos> list;
            return m_Screens.TryGetValue(layer.m_LayerId, out list) ? list.AsReadOnly() : null;
        }

        public Transform GetLayerRoot(Layer layer)
        {
            Transform root;
            return m_LayerRoots.TryGetValue(layer.m_LayerId, out root) ? root : null;
        }

        protected virtual void Awake()
        {
            if (s_Instance != null)
                Logger.ErrorFormat(ScreenManagerTexts.SecondManager, typeof(ScreenManager).Name, GetType().Name, s_Instance.GetType().Name);
            s_Instance = this;
            if (m_UseTransition)
                m_CurrentTransition = m_DefaultTransition;
            LayerSettings settings = NimbaltPath.LoadResource<LayerSettings>(NimbaltPath.LayerSettingsPath);
            if (settings == null)
            {
                Logger.Error(ScreenManagerTexts.NoLayerSettings);
                return;
            }
            m_Layers = settings.m_Layers;
            // A repeated id could not get a root of its own and would make every walk over the
            // table meet its lists twice: the later row is left out of the table.
            for (int i = 0; i < m_Layers.Count; i++)
            {
                if (m_LayerRoots.ContainsKey(m_Layers[i].LayerId))
                {
                    Logger.ErrorFormat(ScreenManagerTexts.DuplicateLayerId, i, m_Layers[i].LayerId);
                    if (ReferenceEquals(m_Layers, settings.m_Layers))
                        m_Layers = new List<LayerInfos>(m_Layers);
                    m_Layers.RemoveAt(i);
                    i--;
                    continue;
                }
                m_LayerRoots[m_Layers[i].LayerId] = MakeLayerRoot(i, m_Layers[i].m_Name);
            }
            Logger.Info(ScreenManagerTexts.Started);
        }

        Transform MakeLayerRoot(int number, object name)
        {
            GameObject root = new GameObject(string.Format(ScreenManagerTexts.LayerRootName, number, name));
            root.transform.ChangeParentExt(transform, true);
            return root.transform;
        }

        internal LayerInfos FindLayerRow(int layerId)
        {
            foreach (LayerInfos row in m_Layers)
            {
                if (row.LayerId == layerId)
                    return row;
            }
            return null;
        }

        int FindLayerRowIndex(int layerId)
        {
            for (int i = 0; i < m_Layers.Count; i++)
            {
                if (m_Layers[i].LayerId == layerId)
                    return i;
            }
            return -1;
        }

        List<ScreenInfos> ListOf(Layer layer)
        {
            List<ScreenInfos> list;
            return m_Screens.TryGetValue(layer.m_LayerId, out list) ? list : null;
        }

        public Layer GetLayerByName(string name)
        {
            foreach (LayerInfos row in m_Layers)
            {
                if (string.Equals(row.m_Name, name, StringComparison.Ordinal))
                    return new Layer(row.LayerId);
            }
            return null;
        }

        // ---- Registration of screens that exist already ---------------------------------------

        public void AddCamera(UIScreen screen) { AddCamera(screen, screen.m_Layer, 0, false); }
        public void AddCamera(UIScreen screen, Layer layer) { AddCamera(screen, layer, 0, false); }
        public void AddCamera(UIScreen screen, Layer layer, int order) { AddCamera(screen, layer, order, false); }
        public void AddCamera(UIScreen screen, int order) { AddCamera(screen, screen.m_Layer, order, false); }
        public void AddCamera(UIScreen screen, int order, bool hideLowerScreens) { AddCamera(screen, screen.m_Layer, order, hideLowerScreens); }

        public void AddCamera(UIScreen screen, Layer layer, int order, bool hideLowerScreens)
        {
            if (layer == null)
                layer = screen.m_Layer;
            screen.m_Layer = layer;
            InsertScreen(new ScreenInfos(null, layer, screen, order, hideLowerScreens, null, null));
        }

        public void RemoveCamera(UIScreen screen)
        {
            DestroyScreen(FindRecord(screen));
        }

        ScreenInfos FindRecord(UIScreen screen)
        {
            List<ScreenInfos> list = ListOf(screen.m_Layer);
            if (list != null)
            {
                foreach (ScreenInfos record in list)
                {
                    if (ReferenceEquals(record.m_Screen, screen))
                        return record;
                }
            }
            return null;
        }

        ScreenInfos FindRecord(RData screenData, Layer layer)
        {
            List<ScreenInfos> list = ListOf(layer);
            if (list != null)
            {
                foreach (ScreenInfos record in list)
                {
                    if (record.m_ScreenData == screenData)
                        return record;
                }
            }
            return null;
        }

        ScreenInfos FindRecord(RData screenData)
        {
            foreach (int id in m_ScreenListOrder)
            {
                foreach (ScreenInfos record in m_Screens[id])
                {
                    if (record.m_ScreenData == screenData)
                        return record;
                }
            }
            return null;
        }

        public bool ContainsScreen(UIScreen screen)
        {
            if (screen.IsNullExt())
                throw new NullReferenceException();
            return FindRecord(screen) != null;
        }

        // A missing argument raises: a missing screen data would otherwise match the records
        // that AddCamera made, which have none.
        static void CheckArguments(RData screenData, Layer layer, bool withLayer)
        {
            if (screenData.IsNullExt() || (withLayer && layer.IsNullExt()))
                throw new NullReferenceException();
        }

        public bool ContainsScreen(RData screenData, Layer layer)
        {
            CheckArguments(screenData, layer, true);
            return FindRecord(screenData, layer) != null;
        }

        public bool ContainsScreen(RData screenData)
        {
            CheckArguments(screenData, null, false);
            return FindRecord(screenData) != null;
        }

        public UIScreen GetScreen(RData screenData, Layer layer)
        {
            CheckArguments(screenData, layer, true);
            ScreenInfos record = FindRecord(screenData, layer);
            return record != null ? record.m_Screen : null;
        }

        public UIScreen GetScreen(RData screenData)
        {
            CheckArguments(screenData, null, false);
            ScreenInfos record = FindRecord(screenData);
            return record != null ? record.m_Screen : null;
        }

        public bool IsLayerActive(Layer layer)
        {
            List<ScreenInfos> list = ListOf(layer);
            return list != null && list.Count > 0;
        }

        public void UpdateScreenCameras(UIScreen screen)
        {
            ScreenInfos record = FindRecord(screen);
            if (record == null)
                return;
            UpdateScreensDepth();
            ChangeScreenInput(record, record.m_InputEnabled);
        }

        public void RestoreScreenCamerasInputs(UIScreen screen)
        {
            ScreenInfos record = FindRecord(screen);
            if (record != null)
                ChangeScreenInput(record, record.m_InputEnabled);
        }

        // The two overridable operations keep this order: it is their slot order, which the
        // app's managers are compiled against.
        // Called at the end of every registration; subclasses call the base.
        public virtual void OnScreenFinishedLoading(ScreenInfos record) { }

        // A subclass calls the base first, then switches the input components it knows.
        public virtual void ChangeScreenInput(ScreenInfos record, bool enable)
        {
            record.m_InputEnabled = enable;
        }

        // ---- Records -------------------------------------------------------------------------

        internal int GetInsertPosition(int order, Layer layer)
        {
            List<ScreenInfos> list = ListOf(layer);
            if (list == null)
            {
                list = new List<ScreenInfos>();
                m_Screens[layer.m_LayerId] = list;
                m_ScreenListOrder.Add(layer.m_LayerId);
            }
            for (int i = 0; i < list.Count; i++)
            {
                if (list[i].m_Order > order)
                    return i;
            }
            return list.Count;
        }

        internal void InsertScreen(ScreenInfos record)
        {
            int index = GetInsertPosition(record.m_Order, record.m_Layer);
            List<ScreenInfos> list = ListOf(record.m_Layer);
            list.Insert(index, record);
            if ((object)record.m_ScreenData != null)
            {
                Transform root;
                if (!m_LayerRoots.TryGetValue(record.m_Layer.m_LayerId, out root))
                {
                    Logger.WarnFormat(ScreenManagerTexts.LayerWithoutRoot, record.m_Layer);
                    root = MakeLayerRoot(m_LayerRoots.Count, record.m_Layer.m_LayerId);
                    m_LayerRoots[record.m_Layer.m_LayerId] = root;
                }
                record.m_Screen.transform.ChangeParentExt(root, true);
            }
            if (index < list.Count - 1 && list[index + 1].m_Hidden)
            {
                record.m_Hidden = true;
                SetCameraEnabled(record, false);
            }
            if (record.m_HideLowerScreens && index >= 1)
            {
                for (int i = index - 1; i >= 0; i--)
                {
                    if (list[i].m_Hidden)
                        break;
                    list[i].m_Hidden = true;
                    SetCameraEnabled(list[i], false);
                }
            }
            UpdateScreensDepth();
            UpdateInputLayers_OnAddScreen(record.m_Layer, record, index);
            OnScreenFinishedLoading(record);
        }

        internal void DestroyScreen(ScreenInfos record)
        {
            record.m_Destroyed = true;
            List<ScreenInfos> list = ListOf(record.m_Layer);
            if (record.m_HideLowerScreens && !record.m_Hidden)
            {
                for (int i = list.IndexOf(record) - 1; i >= 0; i--)
                {
                    ScreenInfos below = list[i];
                    if (!below.m_Hidden)
                        continue;
                    below.m_Hidden = false;
                    SetCameraEnabled(below, true);
                    if (below.m_HideLowerScreens)
                        break;
                }
            }
            UpdateInputLayers_OnRemoveScreen(record.m_Layer, record);
            list.Remove(record);
            if ((object)record.m_ScreenData != null && record.m_Screen != null)
                Destroy(record.m_Screen.gameObject);
            Logger.Debug(string.Format(ScreenManagerTexts.ScreenDestroyed, record.m_ScreenData), record.m_Screen);
            OnScreenDestroyed.SafeInvokeExt(record.m_ScreenData, record.m_Screen);
        }

        // A hidden screen's cameras stay off whatever is asked.
        internal void SetCameraEnabled(ScreenInfos record, bool enable)
        {
            foreach (Camera camera in record.m_Screen.m_Cameras)
            {
                if (camera != null)
                    camera.enabled = enable && !record.m_Hidden;
                else
                    Logger.Warn(ScreenManagerTexts.MissingCameraPrefix + record.m_Screen, record.m_Screen);
            }
        }

        // Depths rise strictly from the bottom layer's lowest screen camera to the top layer's
        // highest; each screen with cameras sits 300 units from its neighbours on both axes so
        // that no two screens' cameras see each other's objects.
        public void UpdateScreensDepth()
        {
            int depth = m_BaseDepth;
            // Indexed loops: the walk runs after every registration and is mostly engine calls
            // (one position and one depth per camera); list enumerators would add their checks.
            for (int r = 0; r < m_Layers.Count; r++)
            {
                List<ScreenInfos> list;
                if (!m_Screens.TryGetValue(m_Layers[r].LayerId, out list))
                    continue;
                for (int i = 0; i < list.Count; i++)
                {
                    ScreenInfos record = list[i];
                    UIScreen screen = record.m_Screen;
                    if ((object)record.m_ScreenData != null)
                    {
                        int place = 300 * depth + 300;
                        screen.transform.position = new Vector3((float)place, (float)place, 0f);
                    }
                    List<Camera> cameras = screen.m_Cameras;
                    if (cameras.Count == 0)
                        Logger.Error(string.Format(ScreenManagerTexts.ScreenWithoutCameras, record.m_ScreenData), screen);
                    for (int c = 0; c < cameras.Count; c++)
                    {
                        Camera camera = cameras[c];
                        if (camera != null)
                            camera.depth = (float)depth;
                        depth++;
                    }
                }
            }
        }

        // ---- Input rules ---------------------------------------------------------------------

        int RecordCount(LayerInfos row)
        {
            List<ScreenInfos> list;
            return m_Screens.TryGetValue(row.LayerId, out list) ? list.Count : 0;
        }

        // Switches the records of the rows below `rowIndex`, nearest first: each row's records
        // from the top down (only the top one of a single-input row), stopping the walk after
        // a blocking row that holds records.
        void SwitchLowerRows(int rowIndex, bool enable)
        {
            for (int r = rowIndex - 1; r >= 0; r--)
            {
                LayerInfos row = m_Layers[r];
                List<ScreenInfos> list;
                if (!m_Screens.TryGetValue(row.LayerId, out list) || list.Count == 0)
                    continue;
                for (int i = list.Count - 1; i >= 0; i--)
                {
                    ChangeScreenInput(list[i], enable);
                    if (row.m_SingleInput)
                        break;
                }
                if (row.m_BlockLowerLayers)
                    break;
            }
        }

        internal void UpdateInputLayers_OnAddScreen(Layer layer, ScreenInfos record, int index)
        {
            int rowIndex = FindLayerRowIndex(layer.m_LayerId);
            if (rowIndex < 0)
                return;
            for (int r = rowIndex + 1; r < m_Layers.Count; r++)
            {
                if (m_Layers[r].m_BlockLowerLayers && RecordCount(m_Layers[r]) > 0)
                {
                    if (record.m_Screen != null)
                        ChangeScreenInput(record, false);
                    return;
                }
            }
            LayerInfos own = m_Layers[rowIndex];
            List<ScreenInfos> list = ListOf(layer);
            if (own.m_BlockLowerLayers && list.Count <= 1)
                SwitchLowerRows(rowIndex, false);
            else if (own.m_SingleInput && list.Count >= 2 && index == list.Count - 1)
                ChangeScreenInput(list[index - 1], false);
            if (record.m_Screen != null)
                ChangeScreenInput(record, true);
        }

        internal void UpdateInputLayers_OnRemoveScreen(Layer layer, ScreenInfos record)
        {
            if (!record.m_InputEnabled)
                return;
            int rowIndex = FindLayerRowIndex(layer.m_LayerId);
            List<ScreenInfos> list = ListOf(layer);
            LayerInfos row = rowIndex >= 0 ? m_Layers[rowIndex] : null;
            if (row != null && list.Count >= 2 && row.m_SingleInput)
            {
                int index = list.IndexOf(record);
                if (index == list.Count - 1)
                    ChangeScreenInput(list[index - 1], true);
            }
            else if (row != null && list.Count == 1 && ReferenceEquals(list[0], record) && row.m_BlockLowerLayers)
            {
                SwitchLowerRows(rowIndex, true);
            }
            ChangeScreenInput(record, false);
        }
    }
}
