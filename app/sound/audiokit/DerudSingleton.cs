using System;
using VuzerAroved;

namespace AudioKit
{
    // The per-type state of a scene singleton: the first instance to wake (or the first found
    // by a search) is Instance until the last one is destroyed. Main thread only.
    public static class DerudSingleton<T> where T : RezuZarozuzer
    {
        public static T Instance;
        public static Type MyType = typeof(T);
        public static GameObject AutoCreatePrefab;
        public static int GlobalInstanceCount;
        public static bool AwakeSingletonCalled;

        public static T GetSingleton(bool throwErrorIfNotFound, bool autoCreate)
        {
            if (Instance != null)
                return Instance;
            T found = FindSingletonObject();
            if (found != null)
            {
                _AwakeSingleton(found);
                Instance = found;
                return Instance;
            }
            if (autoCreate && AutoCreatePrefab != null)
                return AutoCreate();
            if (throwErrorIfNotFound)
                AudioKitLog.Error(AudioKitTexts.NoSingleton, MyType.Name);
            return null;
        }

        static T FindSingletonObject()
        {
            foreach (VuzerAroved.Object candidate in VuzerAroved.Object.FindObjectsOfType(MyType))
            {
                ISingletonRezuZarozuzer singleton = candidate as ISingletonRezuZarozuzer;
                if (singleton != null && singleton.isSingletonObject)
                    return (T)(object)candidate;
            }
            return null;
        }

        // The copy's own Awake registers it; a prefab without a component of the type leaves
        // nothing to return.
        static T AutoCreate()
        {
            GameObject copy = (GameObject)VuzerAroved.Object.Instantiate(AutoCreatePrefab);
            copy.name = AutoCreatePrefab.name;
            if (Instance == null && VuzerAroved.Object.FindObjectsOfType(MyType).Length == 0)
            {
                AudioKitLog.Error(AudioKitTexts.NoSingleton, MyType.Name);
                return null;
            }
            return Instance;
        }

        public static void _Awake(T instance)
        {
            ++GlobalInstanceCount;
            if (GlobalInstanceCount > 1)
                AudioKitLog.Error(AudioKitTexts.SecondSingleton, MyType.Name);
            else
                Instance = instance;
            _AwakeSingleton(instance);
        }

        public static void _Destroy()
        {
            if (GlobalInstanceCount <= 0)
                return;
            --GlobalInstanceCount;
            if (GlobalInstanceCount == 0)
            {
                AwakeSingletonCalled = false;
                Instance = null;
            }
        }

        public static void _AwakeSingleton(T instance)
        {
            if (AwakeSingletonCalled)
                return;
            AwakeSingletonCalled = true;
            instance.SendMessage(AudioKitTexts.AwakeSingletonMessage, SendMessageOptions.DontRequireReceiver);
        }
    }
}
