using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved.SceneManagement
{
    // The loaded scenes and scene loading. Main thread only.
    public static class SceneManager
    {
        public static extern int sceneCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern int sceneCountInBuildSettings
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static Scene GetActiveScene()
        {
            Scene scene;
            INTERNAL_CALL_GetActiveScene(out scene);
            return scene;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetActiveScene(out Scene value);

        public static bool SetActiveScene(Scene scene)
        {
            return INTERNAL_CALL_SetActiveScene(ref scene);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_SetActiveScene(ref Scene scene);

        public static Scene GetSceneByPath(string scenePath)
        {
            Scene scene;
            INTERNAL_CALL_GetSceneByPath(scenePath, out scene);
            return scene;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetSceneByPath(string scenePath, out Scene value);

        public static Scene GetSceneByName(string name)
        {
            Scene scene;
            INTERNAL_CALL_GetSceneByName(name, out scene);
            return scene;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetSceneByName(string name, out Scene value);

        public static Scene GetSceneAt(int index)
        {
            Scene scene;
            INTERNAL_CALL_GetSceneAt(index, out scene);
            return scene;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetSceneAt(int index, out Scene value);

        [Obsolete("Use SceneManager.sceneCount and SceneManager.GetSceneAt(int index) to loop the all scenes instead.")]
        public static Scene[] GetAllScenes()
        {
            Scene[] scenes = new Scene[sceneCount];
            for (int i = 0; i < sceneCount && i < scenes.Length; ++i)
                scenes[i] = GetSceneAt(i);
            return scenes;
        }

        public static Scene CreateScene(string sceneName)
        {
            Scene scene;
            INTERNAL_CALL_CreateScene(sceneName, out scene);
            return scene;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_CreateScene(string sceneName, out Scene value);

        // ---- Loading: the synchronous forms complete in the next frame.

        public static void LoadScene(string sceneName)
        {
            LoadSceneAsyncNameIndexInternal(sceneName, -1, false, true);
        }

        public static void LoadScene(string sceneName, LoadSceneMode mode)
        {
            LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode.Additive, true);
        }

        public static void LoadScene(int sceneBuildIndex)
        {
            LoadSceneAsyncNameIndexInternal(null, sceneBuildIndex, false, true);
        }

        public static void LoadScene(int sceneBuildIndex, LoadSceneMode mode)
        {
            LoadSceneAsyncNameIndexInternal(null, sceneBuildIndex, mode == LoadSceneMode.Additive, true);
        }

        // Null when the scene is not in the build.
        public static AsyncOperation LoadSceneAsync(string sceneName)
        {
            return LoadSceneAsyncNameIndexInternal(sceneName, -1, false, false);
        }

        public static AsyncOperation LoadSceneAsync(string sceneName, LoadSceneMode mode)
        {
            return LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode.Additive, false);
        }

        public static AsyncOperation LoadSceneAsync(int sceneBuildIndex)
        {
            return LoadSceneAsyncNameIndexInternal(null, sceneBuildIndex, false, false);
        }

        public static AsyncOperation LoadSceneAsync(int sceneBuildIndex, LoadSceneMode mode)
        {
            return LoadSceneAsyncNameIndexInternal(null, sceneBuildIndex, mode == LoadSceneMode.Additive, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern AsyncOperation LoadSceneAsyncNameIndexInternal(string sceneName, int sceneBuildIndex, bool isAdditive,
                                                                     bool mustCompleteNextFrame);

        public static bool UnloadScene(int sceneBuildIndex)
        {
            return UnloadSceneNameIndexInternal(string.Empty, sceneBuildIndex);
        }

        public static bool UnloadScene(string sceneName)
        {
            return UnloadSceneNameIndexInternal(sceneName, -1);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool UnloadSceneNameIndexInternal(string sceneName, int sceneBuildIndex);

        public static void MergeScenes(Scene sourceScene, Scene destinationScene)
        {
            INTERNAL_CALL_MergeScenes(ref sourceScene, ref destinationScene);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_MergeScenes(ref Scene sourceScene, ref Scene destinationScene);

        public static void MoveGameObjectToScene(GameObject go, Scene scene)
        {
            INTERNAL_CALL_MoveGameObjectToScene(go, ref scene);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_MoveGameObjectToScene(GameObject go, ref Scene scene);
    }
}
