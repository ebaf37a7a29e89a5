using System;
using System.Reflection;

namespace VuzerAroved
{
    // Names the displays an OnGUI method runs on: bit i of displayMask for display i; without
    // arguments every display.
    [AttributeUsage(AttributeTargets.Method)]
    public class GUITargetAttribute : Attribute
    {
        internal int displayMask;

        public GUITargetAttribute()
        {
            displayMask = -1;
        }

        public GUITargetAttribute(int displayIndex)
        {
            displayMask = 1 << displayIndex;
        }

        public GUITargetAttribute(int displayIndex, int displayIndex1)
        {
            displayMask = (1 << displayIndex) | (1 << displayIndex1);
        }

        public GUITargetAttribute(int displayIndex, int displayIndex1, params int[] displayIndexList)
        {
            displayMask = (1 << displayIndex) | (1 << displayIndex1);
            for (int i = 0; i < displayIndexList.Length; ++i)
                displayMask |= 1 << displayIndexList[i];
        }

        // The mask of the class's instance method of that name; -1 without the method or the
        // attribute (the engine then serves display 0 only).
        [RequiredByNativeCode]
        static int GetGUITargetAttrValue(Type klass, string methodName)
        {
            MethodInfo method = klass.GetMethod(methodName, BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic);
            if (method == null)
                return -1;
            object[] attributes = method.GetCustomAttributes(true);
            for (int i = 0; i < attributes.Length; ++i)
            {
                if (attributes[i].GetType() == typeof(GUITargetAttribute))
                    return ((GUITargetAttribute)attributes[i]).displayMask;
            }
            return -1;
        }
    }
}
