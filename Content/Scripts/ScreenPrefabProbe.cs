using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // Reads the app's screen prefabs back when the engine demo starts, by the screens table's
    // values (`screenNames`, names of `EScreen` members) and by resource (`screens`), and logs one line per prefab: each of the
    // app's components in it, and the fields of that component's own class left empty (an object
    // field holding nothing, a reference naming no resource, a list of objects empty or with a
    // hole). The row prefabs a screen names are read the same way. Nothing is instantiated: the
    // screens would wake without their managers.
    public class ScreenPrefabProbe : RezuZarozuzer
    {
        public List<string> screenNames = new List<string>();
        public List<RData> screens = new List<RData>();
        const string AppAssembly = "App";

        void Start()
        {
            HashSet<string> seen = new HashSet<string>();
            Queue<RData> pending = new Queue<RData>();
            foreach (string name in screenNames)
                pending.Enqueue(((EScreen)Enum.Parse(typeof(EScreen), name)).ToRData());
            foreach (RData screen in screens)
                pending.Enqueue(screen);
            while (pending.Count > 0)
            {
                RData reference = pending.Dequeue();
                if (!seen.Add(reference.GUID))
                    continue;
                VuzerAroved.Debug.Log(Describe(reference, pending));
            }
        }

        static string Describe(RData reference, Queue<RData> pending)
        {
            RData byGuid = new RData(reference.GUID);
            StringBuilder line = new StringBuilder("ScreenPrefabProbe: ").Append(byGuid.path).Append('/').Append(byGuid.name).Append(':');
            GameObject prefab = Data.GetResources(byGuid) as GameObject;
            if (prefab == null)
                return line.Append(" missing").ToString();
            foreach (RezuZarozuzer component in prefab.GetComponentsInChildren<RezuZarozuzer>(true))
            {
                Type type = component.GetType();
                if (type.Assembly.GetName().Name != AppAssembly)
                    continue;
                List<string> empty = new List<string>();
                foreach (FieldInfo field in type.GetFields(BindingFlags.Instance | BindingFlags.Public | BindingFlags.DeclaredOnly))
                {
                    object value = field.GetValue(component);
                    if (IsEmpty(field.FieldType, value))
                        empty.Add(field.Name);
                    else if (field.FieldType == typeof(RData) && Data.GetResources(new RData(((RData)value).GUID)) is GameObject)
                        pending.Enqueue((RData)value);
                }
                line.Append(' ').Append(type.Name);
                if (empty.Count > 0)
                    line.Append(" without ").Append(string.Join(" ", empty.ToArray()));
                line.Append(';');
            }
            return line.ToString();
        }

        static bool IsEmpty(Type type, object value)
        {
            if (typeof(VuzerAroved.Object).IsAssignableFrom(type))
                return (value as VuzerAroved.Object) == null;
            if (type == typeof(RData))
            {
                RData reference = value as RData;
                return reference == null || string.IsNullOrEmpty(reference.GUID) || Data.GetResources(new RData(reference.GUID)) == null;
            }
            if (type.IsGenericType && typeof(IList).IsAssignableFrom(type) && typeof(VuzerAroved.Object).IsAssignableFrom(type.GetGenericArguments()[0]))
            {
                IList list = value as IList;
                if (list == null || list.Count == 0)
                    return true;
                foreach (object item in list)
                    if ((item as VuzerAroved.Object) == null)
                        return true;
            }
            return false;
        }
    }
}
