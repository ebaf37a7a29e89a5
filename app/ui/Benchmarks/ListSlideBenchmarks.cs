using System.Collections.Generic;
using AppUI;
using DerudTesting;
using TolvarEngine;
using VuzerAroved;

namespace AppUiBenchmarks
{
    // Window slides of a pooled list of 200 entries (a view back to its pool, one out of it,
    // rebound and placed), alternately toward the end and back, beside the same work written by
    // hand over the same hierarchy (twenty shown views and one idle copy of the same prefab): a
    // view re-parented under the pool and switched off, another re-parented under the list and
    // switched on, and its local position written. Twice: by hand over views that never started,
    // whose widgets skip their enable and disable work (the engine's calls alone), and over
    // started views under a panel, as the list's are (the widgets' own work included, so the
    // ratio is what the list adds). A slide is a few microseconds: each timed run makes a
    // thousand, so the median reads the steady state and not the timer.
    public static class ListSlideBenchmarks
    {
        const int Entries = 200;
        const int SlidesPerRun = 1000;
        // A run is a few milliseconds: many rounds cost little and ride out the machine's bursts.
        const int Rounds = 21;

        // Twenty shown views under a list and one idle under a pool, switched as a slide does.
        sealed class HandSlides
        {
            readonly Transform list, pool;
            readonly Queue<Transform> shown = new Queue<Transform>();
            Transform idle;
            float place;

            public HandSlides(RData prefab, string name)
            {
                Transform host = Engine.CreateGameObject(name + " host").transform;
                list = Engine.CreateGameObject(name + " list").transform;
                pool = Engine.CreateGameObject(name + " pool").transform;
                list.parent = host;
                pool.parent = host;
                for (int i = 0; i < 20; i++)
                    shown.Enqueue(MakeHandView(prefab, list, true));
                idle = MakeHandView(prefab, pool, false);
            }

            public void Slide()
            {
                Transform leaving = shown.Dequeue();
                leaving.SetParent(pool, false);
                leaving.gameObject.SetActive(false);
                idle.SetParent(list, false);
                idle.gameObject.SetActive(true);
                place = place == 0f ? 100f : 0f;
                idle.localPosition = new Vector3(place, 0f, 0f);
                shown.Enqueue(idle);
                idle = leaving;
            }

            public UIWidget FirstShown { get { return shown.Peek().GetComponent<UIWidget>(); } }
        }

        public static BenchCase[] Cases()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.SetScreenSize(1024, 768);
            foreach (System.Type type in new[] { typeof(UIScrollList), typeof(ScrollableRenderer), typeof(UIWidget), typeof(UIDraggableScrollCamera) })
                Engine.EnsureScriptAsset(type);
            RData prefab = ViewPrefab();
            UIScrollList list = BuildList(prefab);
            // Started by one frame under the panel built for them, as the list's views were.
            HandSlides started = new HandSlides(prefab, "bench started hand");
            Engine.RunScriptFrames(1, 0.02f);
            if (started.FirstShown.panel == null)
                throw new System.InvalidOperationException("the started hand views found no panel");
            HandSlides bare = new HandSlides(prefab, "bench hand");
            bool forward = true;
            System.Action slides = () =>
            {
                for (int i = 0; i < SlidesPerRun; i++)
                {
                    if (forward)
                        list.AddEndModel(list.IndexEnd);
                    else
                        list.AddBeginModel(list.IndexStart);
                    forward = !forward;
                }
            };
            return new[]
            {
                new BenchCase("1,000 window slides of a 200-entry pooled list", slides,
                              "the same re-parents, SetActive pairs, localPositions by hand", () =>
                              {
                                  for (int i = 0; i < SlidesPerRun; i++)
                                      bare.Slide();
                              }, 1.5, Rounds),
                new BenchCase("1,000 window slides of a 200-entry pooled list", slides,
                              "the same by hand over started views under a panel", () =>
                              {
                                  for (int i = 0; i < SlidesPerRun; i++)
                                      started.Slide();
                              }, 1.5, Rounds),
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
