using System;
using System.Collections.Generic;
using System.Reflection;

namespace TolvarTools
{
    // The framework's entry to the device services only the app can supply. Nobody registers an
    // implementation: the class initialiser walks every loaded assembly once and instantiates the
    // first marked class of each interface (ImplementationAttribute, public parameterless
    // constructor). Discovery runs under the runtime's class-initialisation guarantee; after it
    // the slots are only read. Callers are on the main thread.
    public class CurrentDevice
    {
        static bool initialized;
        static IStorageCheck storageCheck;
        static ICloudBackup cloudBackup;

        static CurrentDevice()
        {
            if (initialized)
                return;
            foreach (Assembly assembly in CandidateAssemblies())
                ReflectionUtil.IterateTypes(assembly, CheckForType);
            initialized = true;
        }

        public CurrentDevice() { }

        // Lets a caller pay for the walk at a moment of its choosing.
        public static bool Init() { return initialized; }

        public static long GetStorageFreeSpace() { return Require(storageCheck).GetFreeSpace(); }

        public static bool HasStorageFreeSpace(int bytes) { return Require(storageCheck).HasFreeSpace(bytes); }

        public static void ResetNoCloudBackupFlag(string path) { Require(cloudBackup).ResetNoBackupFlag(path); }

        public static void SetNoCloudBackupFlag(string path) { Require(cloudBackup).SetNoBackupFlag(path); }

        public static string GetMachineName() { return Environment.MachineName; }

        // The marker test comes first: it is cheap and rules out nearly every type of a walk.
        public static bool IsValidImplementationClass<T>(Type type)
        {
            if (type == null || !type.IsDefined(typeof(ImplementationAttribute), true))
                return false;
            return type.GetInterface(typeof(T).Name) != null;
        }

        public static T[] GetCustomAttributes<T>(Type type, bool inherit) where T : Attribute
        {
            object[] found = type.GetCustomAttributes(typeof(T), inherit);
            T[] result = new T[found.Length];
            for (int i = 0; i < found.Length; i++)
                result[i] = (T)found[i];
            return result;
        }

        // The first class found wins; a later one is only reported. A class the runtime cannot
        // construct (no public parameterless constructor, or its constructor raises) fails the
        // discovery with the class's name in the error.
        public static void InstanciateImplementation<T>(Type type, ref T slot) where T : class
        {
            if (slot != null)
            {
                VuzerAroved.Debug.LogWarning(string.Format(TolvarToolsTexts.DeviceImplementationDuplicate,
                    typeof(T).FullName, slot.GetType().FullName, type.FullName));
                return;
            }
            ConstructorInfo constructor = type.GetConstructor(Type.EmptyTypes);
            if (constructor == null || type.IsAbstract)
                throw new InvalidOperationException(string.Format(
                    TolvarToolsTexts.DeviceImplementationNotConstructible, type.FullName, typeof(T).FullName));
            object instance;
            try
            {
                instance = constructor.Invoke(null);
            }
            catch (TargetInvocationException e)
            {
                throw new InvalidOperationException(string.Format(
                    TolvarToolsTexts.DeviceImplementationConstructorFailed, type.FullName, typeof(T).FullName),
                    e.InnerException ?? e);
            }
            slot = (T)instance;
        }

        // A class implementing both interfaces serves as the storage check only.
        static void CheckForType(Assembly assembly, Type type, Exception loadError)
        {
            if (loadError != null || type == null)
                return;
            if (IsValidImplementationClass<IStorageCheck>(type))
                InstanciateImplementation(type, ref storageCheck);
            else if (IsValidImplementationClass<ICloudBackup>(type))
                InstanciateImplementation(type, ref cloudBackup);
        }

        // The app always supplies both; a program without one gets an error that names the
        // missing interface instead of a null reference.
        internal static T Require<T>(T service) where T : class
        {
            if (service == null)
                throw new InvalidOperationException(string.Format(TolvarToolsTexts.DeviceImplementationMissing,
                    typeof(T).FullName, typeof(ImplementationAttribute).Name));
            return service;
        }

        // Only this assembly and those that reference it can declare a class that implements its
        // interfaces and carries its marker: the others (the runtime's, the engine's) are not
        // walked at all.
        internal static List<Assembly> CandidateAssemblies()
        {
            Assembly own = typeof(CurrentDevice).Assembly;
            string ownName = own.GetName().Name;
            List<Assembly> candidates = new List<Assembly>();
            foreach (Assembly assembly in AssemblyDomain.GetAssemblies())
            {
                if (assembly == null)
                    continue;
                if (assembly == own)
                {
                    candidates.Add(assembly);
                    continue;
                }
                foreach (AssemblyName reference in assembly.GetReferencedAssemblies())
                {
                    if (reference.Name == ownName)
                    {
                        candidates.Add(assembly);
                        break;
                    }
                }
            }
            return candidates;
        }

        // The whole walk into fresh slots, for measuring discovery against a plain type walk.
        internal static int DiscoverInto(out IStorageCheck storage, out ICloudBackup backup)
        {
            IStorageCheck foundStorage = null;
            ICloudBackup foundBackup = null;
            int examined = 0;
            foreach (Assembly candidate in CandidateAssemblies())
            {
                ReflectionUtil.IterateTypes(candidate, (assembly, type, error) =>
                {
                    examined++;
                    if (error != null || type == null)
                        return;
                    if (IsValidImplementationClass<IStorageCheck>(type))
                        InstanciateImplementation(type, ref foundStorage);
                    else if (IsValidImplementationClass<ICloudBackup>(type))
                        InstanciateImplementation(type, ref foundBackup);
                });
            }
            storage = foundStorage;
            backup = foundBackup;
            return examined;
        }
    }
}
