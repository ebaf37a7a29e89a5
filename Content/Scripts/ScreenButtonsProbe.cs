using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // Reads screen prefabs back when the engine demo starts, by the screens table's values
    // (`screenNames`, names of `EScreen` members), and logs one line per screen: each of its
    // buttons in the prefab's order, with what a click on it calls (the target's class, the
    // method and the arguments its parameters give), as
    // "ScreenButtonsProbe: <screen>: <button> -> <Class>.<Method>(<arguments>); ...".
    // Nothing is instantiated: the screens would wake without their managers.
    public class ScreenButtonsProbe : RezuZarozuzer
    {
        public List<string> screenNames = new List<string>();

        void Start()
        {
            foreach (string name in screenNames)
                VuzerAroved.Debug.Log("ScreenButtonsProbe: " + name + ":" + Describe(((EScreen)Enum.Parse(typeof(EScreen), name)).ToRData()));
        }

        static string Describe(RData reference)
        {
            GameObject prefab = Data.GetResources(reference) as GameObject;
            if (prefab == null)
                return " missing";
            StringBuilder line = new StringBuilder();
            foreach (UIButton button in prefab.GetComponentsInChildren<UIButton>(true))
            {
                line.Append(' ').Append(button.name).Append(" ->");
                if (button.onClick.Count == 0)
                    line.Append(" nothing");
                foreach (EventDelegate call in button.onClick)
                    line.Append(' ').Append(Call(call));
                line.Append(';');
            }
            return line.ToString();
        }

        static string Call(EventDelegate call)
        {
            if (call.target == null)
                return "no target";
            EventDelegate.Parameter[] parameters = call.parameters ?? new EventDelegate.Parameter[0];
            string[] arguments = Array.ConvertAll(parameters, parameter => Convert.ToString(parameter.value, CultureInfo.InvariantCulture));
            return call.target.GetType().Name + "." + call.methodName + "(" + string.Join(", ", arguments) + ")";
        }
    }
}
