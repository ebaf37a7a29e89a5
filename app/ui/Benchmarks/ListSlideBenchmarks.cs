using System.Collections.Generic;
using AppUI;
using DerudTesting;
using TolvarEngine;
using VuzerAroved;

namespace AppUiBenchmarks
{
    // One window slide of a pooled list of 200 entries (a view back to its pool, one out of it,
    // rebound and placed), alternately toward the end and back, beside the same work written by
    // hand over the same hierarchy (twenty shown views and one idle copy of the same prefab): a
    // view re-parented under the pool and switched off, another re-parented under the list and
    // switched on, and its local position written.
    public static class ListSlideBenchmarks
    {
        const int Entries = 200;

        public static BenchCase[] Cases()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.SetScreenSize(1024, 768);
            foreach (System.Type type in new[] { typeof(UIScrollList), typeof(ScrollableRenderer), typeof(UIWidget), typeof(UIDraggableScrollCamera) })
                Engine.EnsureScriptAsset(type);
            RData prefab = ViewPrefab();
            UIScrollList list = BuildList(prefab);
            Transform handHost = Engine.CreateGameObject("bench hand host").transform;
            Transform handList = Engine.CreateGameObject("bench hand list").transform;
            Transform handPool = Engine.CreateGameObject("bench hand pool").transform;
            handList.parent = handHost;
            handPool.parent = handHost;
            Queue<Transform> shown = new Queue<Transform>();
            for (int i = 0; i < 20; i++)
                shown.Enqueue(MakeHandView(prefab, handList, true));
            Transform idle = MakeHandView(prefab, handPool, false);
            bool forward = true;
            float place = 0f;
            return new[]
            {
                new BenchCase("one window slide of a 200-entry pooled list", () =>
                              {
                                  if (forward)
                                      list.AddEndModel(list.IndexEnd);
                                  else
                                      list.AddBeginModel(list.IndexStart);
                                  forward = !forward;
                              },
                              "the same re-parents, SetActive pair and localPosition by hand", () =>
                              {
                                  Transform leaving = shown.Dequeue();
                                  leaving.SetParent(handPool, false);
                                  leaving.gameObject.SetActive(false);
                                  idle.SetParent(handList, false);
                                  idle.gameObject.SetActive(true);
                                  place = place == 0f ? 100f : 0f;
                                  idle.localPosition = new Vector3(place, 0f, 0f);
                                  shown.Enqueue(idle);
                                  idle = leaving;
                              }, 1.5),
            };
        }

        static RData ViewPrefab()
        {
            GameObject prefab = Engine.CreateGameObject("bench view prefab");
            UIWidget guide = (UIWidget)Engine.AddScriptComponent(prefab, typeof(UIWidget));
            guide.width = 100;
            guide.height = 50;
            ScrollableRenderer view = (ScrollableRenderer)Engine.AddScriptComponent(prefab, typeof(ScrollableRenderer));
            view.SizorGuide = guide;
            prefab.SetActive(false);
            Engine.AddResource("Bench/View", prefab);
            RData data = new RData("Bench", "View", typeof(GameObject));
            data.RDataGUID = "bench view";
            return data;
        }

        static Transform MakeHandView(RData prefab, Transform parent, bool active)
        {
            GameObject copy = (GameObject)Object.Instantiate(prefab.target);
            copy.transform.parent = parent;
            copy.SetActive(active);
            return copy.transform;
        }

        // Filled and idle: the slides are called directly, no frame runs between them.
        static UIScrollList BuildList(RData prefab)
        {
            GameObject host = Engine.CreateGameObject("bench list host");
            GameObject cameraObject = Engine.CreateGameObject("bench list camera");
            cameraObject.transform.parent = host.transform;
            Camera listCamera = cameraObject.AddComponent<Camera>();
            Engine.AddScriptComponent(cameraObject, typeof(UIDraggableScrollCamera));
            GameObject listObject = Engine.CreateGameObject("bench list");
            listObject.transform.parent = host.transform;
            listObject.SetActive(false);
            UIScrollList list = (UIScrollList)Engine.AddScriptComponent(listObject, typeof(UIScrollList));
            list.m_ScrollCamera = listCamera;
            listObject.SetActive(true);
            List<DataModelScroll> data = new List<DataModelScroll>();
            for (int i = 0; i < Entries; i++)
                data.Add(new DataModelScroll(prefab, i));
            Engine.RunScriptFrames(1, 0.02f);
            list.InitScrollList(0, 20, data);
            for (int i = 0; i < 20 && !list.IsInited; i++)
                Engine.RunScriptFrames(1, 0.02f);
            list.ScrolledTransform.localPosition = new Vector3(100f * 100, 0f, 0f);
            list.enabled = false;
            while (list.IndexEnd < 110)
                list.AddEndModel(list.IndexEnd);
            return list;
        }
    }
}
