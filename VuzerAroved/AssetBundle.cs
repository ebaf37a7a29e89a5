using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // An archive of assets and scenes loaded at run time. Names are looked up without case, by
    // path, file name or name without extension. Main thread only.
    public sealed class AssetBundle : Object
    {
        const string NameNull = "The input asset name cannot be null.";
        const string NameEmpty = "The input asset name cannot be empty.";
        const string TypeNull = "The input type cannot be null.";

        public static AssetBundle LoadFromFile(string path) { return LoadFromFile(path, 0); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AssetBundle LoadFromFile(string path, uint crc);

        public static AssetBundleCreateRequest LoadFromFileAsync(string path) { return LoadFromFileAsync(path, 0); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AssetBundleCreateRequest LoadFromFileAsync(string path, uint crc);

        public static AssetBundle LoadFromMemory(byte[] binary) { return LoadFromMemory(binary, 0); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AssetBundle LoadFromMemory(byte[] binary, uint crc);

        public static AssetBundleCreateRequest LoadFromMemoryAsync(byte[] binary) { return LoadFromMemoryAsync(binary, 0); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AssetBundleCreateRequest LoadFromMemoryAsync(byte[] binary, uint crc);

        public extern Object mainAsset
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Contains(string name);

        static void CheckNameAndType(string name, Type type)
        {
            if (name == null)
                throw new NullReferenceException(NameNull);
            if (name.Length == 0)
                throw new ArgumentException(NameEmpty);
            if (type == null)
                throw new NullReferenceException(TypeNull);
        }

        public Object LoadAsset(string name) { return LoadAsset(name, typeof(Object)); }

        public T LoadAsset<T>(string name) where T : Object { return (T)LoadAsset(name, typeof(T)); }

        public Object LoadAsset(string name, Type type)
        {
            CheckNameAndType(name, type);
            return LoadAsset_Internal(name, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Object LoadAsset_Internal(string name, Type type);

        public AssetBundleRequest LoadAssetAsync(string name) { return LoadAssetAsync(name, typeof(Object)); }

        public AssetBundleRequest LoadAssetAsync<T>(string name) { return LoadAssetAsync(name, typeof(T)); }

        public AssetBundleRequest LoadAssetAsync(string name, Type type)
        {
            CheckNameAndType(name, type);
            return LoadAssetAsync_Internal(name, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern AssetBundleRequest LoadAssetAsync_Internal(string name, Type type);

        public Object[] LoadAssetWithSubAssets(string name) { return LoadAssetWithSubAssets(name, typeof(Object)); }

        public T[] LoadAssetWithSubAssets<T>(string name) where T : Object
        {
            return Resources.ConvertObjects<T>(LoadAssetWithSubAssets(name, typeof(T)));
        }

        public Object[] LoadAssetWithSubAssets(string name, Type type)
        {
            CheckNameAndType(name, type);
            return LoadAssetWithSubAssets_Internal(name, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Object[] LoadAssetWithSubAssets_Internal(string name, Type type);

        public AssetBundleRequest LoadAssetWithSubAssetsAsync(string name) { return LoadAssetWithSubAssetsAsync(name, typeof(Object)); }

        public AssetBundleRequest LoadAssetWithSubAssetsAsync<T>(string name) { return LoadAssetWithSubAssetsAsync(name, typeof(T)); }

        public AssetBundleRequest LoadAssetWithSubAssetsAsync(string name, Type type)
        {
            CheckNameAndType(name, type);
            return LoadAssetWithSubAssetsAsync_Internal(name, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern AssetBundleRequest LoadAssetWithSubAssetsAsync_Internal(string name, Type type);

        public Object[] LoadAllAssets() { return LoadAllAssets(typeof(Object)); }

        public T[] LoadAllAssets<T>() where T : Object { return Resources.ConvertObjects<T>(LoadAllAssets(typeof(T))); }

        public Object[] LoadAllAssets(Type type)
        {
            if (type == null)
                throw new NullReferenceException(TypeNull);
            return LoadAssetWithSubAssets_Internal(string.Empty, type);
        }

        public AssetBundleRequest LoadAllAssetsAsync() { return LoadAllAssetsAsync(typeof(Object)); }

        public AssetBundleRequest LoadAllAssetsAsync<T>() { return LoadAllAssetsAsync(typeof(T)); }

        public AssetBundleRequest LoadAllAssetsAsync(Type type)
        {
            if (type == null)
                throw new NullReferenceException(TypeNull);
            return LoadAssetWithSubAssetsAsync_Internal(string.Empty, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Unload(bool unloadAllLoadedObjects);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string[] GetAllAssetNames();

        [Obsolete("This method is deprecated. Use GetAllAssetNames() instead.")]
        public string[] AllAssetNames() { return GetAllAssetNames(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string[] GetAllScenePaths();

        [Obsolete("Method Load has been deprecated. Script updater cannot update it as the loading behaviour has changed. Please use LoadAsset instead and check the documentation for details.")]
        public Object Load(string name) { return null; }

        [Obsolete("Method Load has been deprecated. Script updater cannot update it as the loading behaviour has changed. Please use LoadAsset instead and check the documentation for details.")]
        public T Load<T>(string name) where T : Object { return null; }

        [Obsolete("Method Load has been deprecated. Script updater cannot update it as the loading behaviour has changed. Please use LoadAsset instead and check the documentation for details.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Object Load(string name, Type type);

        [Obsolete("Method LoadAsync has been deprecated. Script updater cannot update it as the loading behaviour has changed. Please use LoadAssetAsync instead and check the documentation for details.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AssetBundleRequest LoadAsync(string name, Type type);

        [Obsolete("Method LoadAll has been deprecated. Script updater cannot update it as the loading behaviour has changed. Please use LoadAllAssets instead and check the documentation for details.")]
        public Object[] LoadAll() { return null; }

        [Obsolete("Method LoadAll has been deprecated. Script updater cannot update it as the loading behaviour has changed. Please use LoadAllAssets instead and check the documentation for details.")]
        public T[] LoadAll<T>() where T : Object { return null; }

        [Obsolete("Method LoadAll has been deprecated. Script updater cannot update it as the loading behaviour has changed. Please use LoadAllAssets instead and check the documentation for details.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Object[] LoadAll(Type type);
    }

    // The dependency graph of a build's bundles: names, variants, hashes, dependencies.
    public sealed class AssetBundleManifest : Object
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string[] GetAllAssetBundles();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string[] GetAllAssetBundlesWithVariant();

        public Hash128 GetAssetBundleHash(string assetBundleName)
        {
            Hash128 value;
            INTERNAL_CALL_GetAssetBundleHash(this, assetBundleName, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetAssetBundleHash(AssetBundleManifest self, string assetBundleName, out Hash128 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string[] GetDirectDependencies(string assetBundleName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string[] GetAllDependencies(string assetBundleName);
    }
}
