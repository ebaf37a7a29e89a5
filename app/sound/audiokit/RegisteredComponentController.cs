using System;
using System.Collections.Generic;

namespace AudioKit
{
    // The live registry of kit components by type, so playing audio objects are enumerated
    // without searching the scene. Main thread only; containers are made on demand and kept.
    public static class RegisteredComponentController
    {
        public class InstanceContainer : HashSet_Flash<IRegisteredComponent> { }

        static readonly Dictionary<Type, InstanceContainer> InstanceContainers = new Dictionary<Type, InstanceContainer>();

        public static object[] GetAllOfType(Type type)
        {
            InstanceContainer container;
            if (!InstanceContainers.TryGetValue(type, out container))
                return new object[0];
            object[] all = new object[container.Count];
            int index = 0;
            foreach (IRegisteredComponent component in container)
                all[index++] = component;
            return all;
        }

        public static T[] GetAllOfType<T>() where T : IRegisteredComponent
        {
            InstanceContainer container;
            if (!InstanceContainers.TryGetValue(typeof(T), out container))
                return new T[0];
            T[] all = new T[container.Count];
            int index = 0;
            foreach (IRegisteredComponent component in container)
                all[index++] = (T)component;
            return all;
        }

        public static int InstanceCountOfType<T>() where T : IRegisteredComponent
        {
            InstanceContainer container;
            return InstanceContainers.TryGetValue(typeof(T), out container) ? container.Count : 0;
        }

        public static void _Register(IRegisteredComponent component)
        {
            foreach (Type type in RegisteredTypes(component))
                _RegisterType(component, type);
        }

        public static void _Unregister(IRegisteredComponent component)
        {
            foreach (Type type in RegisteredTypes(component))
                _UnregisterType(component, type);
        }

        // The component's own type and each base type in turn, stopping before the base that the
        // component names.
        static IEnumerable<Type> RegisteredTypes(IRegisteredComponent component)
        {
            Type stop = component.GetRegisteredComponentBaseClassType();
            for (Type type = component.GetType(); type != null && type != stop; type = type.BaseType)
                yield return type;
        }

        public static void _RegisterType(IRegisteredComponent component, Type type)
        {
            if (!_GetInstanceContainer(type).Add(component))
                AudioKitLog.Error(AudioKitTexts.RegisteredTwice, component, type.Name);
        }

        public static void _UnregisterType(IRegisteredComponent component, Type type)
        {
            if (!_GetInstanceContainer(type).Remove(component))
                AudioKitLog.Error(AudioKitTexts.NotRegistered, component, type.Name);
        }

        public static InstanceContainer _GetInstanceContainer(Type type)
        {
            InstanceContainer container;
            if (!InstanceContainers.TryGetValue(type, out container))
            {
                container = new InstanceContainer();
                InstanceContainers.Add(type, container);
            }
            return container;
        }
    }
}
