using System;
using System.Collections;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarEngineScreenManagerTests;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;

namespace TolvarEngineVirtualScrollListTests
{
    // Counts the loads that reach the screen manager suite's prefab loader, which serves them.
    public class CountingLoader : RezuZarozuzer, IDataLoader
    {
        public PrefabLoader Inner;
        public readonly Dictionary<string, int> Loads = new Dictionary<string, int>();

        public RezuZarozuzer GetInstance() { return this; }

        public IEnumerator LoadResources(RData rdata)
        {
            int count;
            Loads.TryGetValue(rdata.GUID, out count);
            Loads[rdata.GUID] = count + 1;
            return Inner.LoadResources(rdata);
        }

        public IEnumerator LoadLevel(RData rdata) { return Inner.LoadLevel(rdata); }
        public VuzerAroved.Object GetResources(RData rdata) { return Inner.GetResources(rdata); }
        public bool IsAvailable(RData rdata, out string message) { return Inner.IsAvailable(rdata, out message); }
    }

    // The elastic limits of a given tolerance, read without a moving drag.
    public class ElasticProbe : ElasticBoundsClampBehaviour
    {
        public Vector3 Elastic(Vector3 p) { return Clamp_Internal(p, m_Tolerance); }
        public Vector3 Hard(Vector3 p) { return Clamp_Internal(p); }
    }

    // A vertical (or horizontal) list over a 200 x 400 mask (viewport Top 200, Bottom -200) on an
    // overlay canvas whose scaler maps screen pixels 1:1, with entry prefabs of a given size
    // served by the screen manager suite's prefab loader through a load counter. Every object
    // made is destroyed after the test; frames run on the manual clock.
    public abstract class ListFixture
    {
        protected const float ViewportWidth = 200f;
        protected const float ViewportHeight = 400f;
        protected readonly List<GameObject> made = new List<GameObject>();
        protected PrefabLoader loader;
        protected CountingLoader counter;
        protected GameObject canvasObject;
        protected GameObject listObject;
        protected GameObject mask;
        protected VirtualScrollListConfig config;
        protected VirtualScrollList list;

        [SetUp]
        public void MakeLoader()
        {
            Engine.EnsureScreen();
            Engine.SetScreenSize(800, 600);
            foreach (Type type in new[] { typeof(PrefabLoader), typeof(CountingLoader) })
                Engine.EnsureScriptAsset(type);
            loader = Make("loader").AddComponent<PrefabLoader>();
            counter = loader.gameObject.AddComponent<CountingLoader>();
            counter.Inner = loader;
            Data.RegisterDataLoader(counter);
            canvasObject = Make("canvas");
            Canvas canvas = canvasObject.AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            CanvasScaler scaler = canvasObject.AddComponent<CanvasScaler>();
            scaler.referenceResolution = new Vector2(800, 600);
            scaler.matchWidthOrHeight = 0f;
        }

        [TearDown]
        public void DestroyAll()
        {
            Data.UnRegisterDataLoader(counter);
            for (int i = made.Count - 1; i >= 0; i--)
            {
                if (made[i] != null)
                    VuzerAroved.Object.DestroyImmediate(made[i]);
            }
            made.Clear();
            Engine.ClearDelayedCalls();
        }

        protected GameObject Make(string name, Transform parent = null)
        {
            GameObject gameObject = new GameObject(name, typeof(RectTransform));
            if (parent != null)
                gameObject.transform.SetParent(parent, false);
            made.Add(gameObject);
            return gameObject;
        }

        // The reference cache outlives a test: every prefab of every test gets a GUID of its own.
        static int s_Serial;

        protected static RData Reference(string name, string guid)
        {
            RData data = new RData("Lists", name, typeof(GameObject));
            data.RDataGUID = guid;
            return data;
        }

        // Another reference object naming the same prefab.
        protected static RData SameReference(RData prefab) { return Reference(prefab.name, prefab.GUID); }

        // An entry prefab: a `width` x `height` item, kept under an inactive holder so that it
        // draws nothing while its instances are active.
        protected RData EntryPrefab(string name, float width, float height, bool draggable = false, Type itemType = null)
        {
            GameObject holder = Make(name + " holder");
            holder.SetActive(false);
            GameObject prefab = Make(name, holder.transform);
            ((RectTransform)prefab.transform).sizeDelta = new Vector2(width, height);
            if (itemType != null)
                Engine.EnsureScriptAsset(itemType);
            ((VirtualScrollItem)prefab.AddComponent(itemType ?? typeof(VirtualScrollItem))).IsDraggable = draggable;
            string guid = name + "#" + (++s_Serial);
            loader.Assets[guid] = prefab;
            return Reference(name, guid);
        }

        // The list's object, inactive until Build, with the configuration and the given parts
        // in order; the mask is its child.
        protected void BeginList(EFillDirection direction = EFillDirection.TopToBottom, float spacing = 0f, int maxDisplay = 10)
        {
            listObject = Make("list", canvasObject.transform);
            listObject.SetActive(false);
            mask = Make("mask", listObject.transform);
            ((RectTransform)mask.transform).sizeDelta = new Vector2(ViewportWidth, ViewportHeight);
            config = listObject.AddComponent<VirtualScrollListConfig>();
            config.m_ListObject = listObject;
            config.m_CanvasTransform = canvasObject.transform;
            config.Mask = mask;
            config.FillDirection = direction;
            config.PaddingBetweenItems = spacing;
            config.MaxDisplayCount = maxDisplay;
        }

        protected T Part<T>() where T : Component { return listObject.AddComponent<T>(); }

        // The usual parts of a vertical list: controller, viewport, container, scroller, layout.
        protected void StandardParts(bool horizontal = false)
        {
            Part<DefaultVirtualScrollListController>();
            Part<ScrollListViewport>();
            Part<VirtualScrollListItemContainer>();
            if (horizontal)
                Part<VirtualScrollerControllerHorizontal>();
            else
                Part<VirtualScrollerControllerVertical>();
            Part<DefaultPositioningBehaviour>();
        }

        protected void Build()
        {
            list = listObject.AddComponent<VirtualScrollList>();
            listObject.SetActive(true);
        }

        protected IVirtualScrollListController Controller { get { return config.ScrollList<IVirtualScrollListController>(); } }
        protected DefaultVirtualScrollListController DefaultController { get { return (DefaultVirtualScrollListController)Controller; } }
        protected IVirtualScrollListItemContainer Container { get { return config.ItemContainer<IVirtualScrollListItemContainer>(); } }
        protected IVirtualScrollerController Scroller { get { return config.Scroller<IVirtualScrollerController>(); } }
        protected DefaultPositioningBehaviour Positioning { get { return (DefaultPositioningBehaviour)config.GetBehaviour<IPositioningBehaviour>(); } }

        // Measures the prefab first, so that every entry added later gets its size at once.
        protected void Preload(RData prefab)
        {
            Controller.PreloadRData(new List<RData> { prefab });
            Frames(3);
        }

        protected void AddEntries(RData prefab, int count)
        {
            for (int i = 0; i < count; i++)
                list.AddItem(new VirtualScrollEntry(prefab, i));
        }

        protected static void Frame(float seconds)
        {
            Engine.StepTimeFrames(1, seconds);
            Engine.RunScriptFrames(1, seconds);
        }

        protected static void Frames(int count, float seconds = 0.1f)
        {
            for (int i = 0; i < count; i++)
                Frame(seconds);
        }

        protected static PointerEventData Pointer(Vector2 delta)
        {
            PointerEventData e = new PointerEventData(EventSystem.current);
            e.delta = delta;
            return e;
        }

        protected static string[] Logged(LogType type, Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            List<string> found = new List<string>();
            for (int i = 0; i < Engine.LogEntryCount(); i++)
            {
                if (Engine.LogEntryType(i) == (int)type)
                    found.Add(Engine.LogEntryMessage(i));
            }
            return found.ToArray();
        }
    }
}
