using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;

namespace TolvarTools
{
    // A captured method: its name and "Type name" entries of its parameters.
    public class MethodItem
    {
        internal static readonly Type declaringType;

        readonly string name;
        readonly string[] parameters;

        static MethodItem()
        {
            declaringType = typeof(MethodItem);
        }

        public MethodItem() : this(TolvarToolsTexts.NotAvailable, new string[0])
        {
        }

        public MethodItem(string name) : this(name, new string[0])
        {
        }

        public MethodItem(string name, string[] parameters)
        {
            this.name = name;
            this.parameters = parameters;
        }

        public MethodItem(MethodBase method) : this(method.Name, GetMethodParameterNames(method))
        {
        }

        public string Name { get { return name; } }
        public string[] Parameters { get { return parameters; } }

        // Declaration order; an unreadable list logs an error and keeps what was gathered.
        public static string[] GetMethodParameterNames(MethodBase method)
        {
            List<string> entries = new List<string>();
            try
            {
                ParameterInfo[] parameters = method.GetParameters();
                for (int i = 0; i <= parameters.GetUpperBound(0); i++)
                    entries.Add(parameters[i].ParameterType + TolvarToolsTexts.ParameterSeparator + parameters[i].Name);
            }
            catch (Exception e)
            {
                VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, TolvarToolsTexts.ParametersFailed, e.Message));
            }
            return entries.ToArray();
        }
    }
}
