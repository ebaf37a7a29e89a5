using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VuzerAroved.SceneManagement
{
    // A scene as a plain handle; 0 never names a scene. After its scene is unloaded the handle
    // stays, IsValid() turns false and the members answer empty values.
    [UsedByNativeCode]
    public struct Scene
    {
        // Written by the engine through the out-references of SceneManager's calls.
        #pragma warning disable 649
        int m_Handle;
        #pragma warning restore 649

        internal int handle
        {
            get { return m_Handle; }
        }

        public bool IsValid()
        {
            return IsValidInternal(m_Handle);
        }

        public string path
        {
            get { return GetPathInternal(m_Handle); }
        }

        public string name
        {
            get { return GetNameInternal(m_Handle); }
        }

        public bool isLoaded
        {
            get { return GetIsLoadedInternal(m_Handle); }
        }

        public int buildIndex
        {
            get { return GetBuildIndexInternal(m_Handle); }
        }

        public bool isDirty
        {
            get { return GetIsDirtyInternal(m_Handle); }
        }

        public int rootCount
        {
            get { return GetRootCountInternal(m_Handle); }
        }

        public GameObject[] GetRootGameObjects()
        {
            List<GameObject> roots = new List<GameObject>(rootCount);
            GetRootGameObjects(roots);
            return roots.ToArray();
        }

        public void GetRootGameObjects(List<GameObject> rootGameObjects)
        {
            if (rootGameObjects == null)
                throw new NullReferenceException("The list of root game objects is null.");
            int count = rootCount;
            if (rootGameObjects.Capacity < count)
                rootGameObjects.Capacity = count;
            rootGameObjects.Clear();
            if (!IsValid())
                throw new ArgumentException("The scene is invalid.");
            if (!isLoaded)
                throw new ArgumentException("The scene is not loaded.");
            if (count == 0)
                return;
            GetRootGameObjectsInternal(m_Handle, rootGameObjects);
        }

        public static bool operator ==(Scene lhs, Scene rhs)
        {
            return lhs.m_Handle == rhs.m_Handle;
        }

        public static bool operator !=(Scene lhs, Scene rhs)
        {
            return lhs.m_Handle != rhs.m_Handle;
        }

        public override int GetHashCode()
        {
            return m_Handle;
        }

        public override bool Equals(object other)
        {
            if (!(other is Scene))
                return false;
            return m_Handle == ((Scene)other).m_Handle;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool IsValidInternal(int sceneHandle);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string GetPathInternal(int sceneHandle);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string GetNameInternal(int sceneHandle);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetIsLoadedInternal(int sceneHandle);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetIsDirtyInternal(int sceneHandle);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int GetBuildIndexInternal(int sceneHandle);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int GetRootCountInternal(int sceneHandle);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetRootGameObjectsInternal(int sceneHandle, object resultRootList);
    }
}
