using System;
using System.Collections;
using System.IO;
using System.Runtime.Remoting.Messaging;
using System.Security;
using System.Text.RegularExpressions;
using System.Threading;

namespace TolvarTools
{
    public static class Process
    {
        // Never 0 on this runtime: 0 means "no owner" to SyncronizedDictionary.
        public static int GetCurrentThreadId() { return Thread.CurrentThread.ManagedThreadId; }

        // Empty when there is no principal, identity or name (always so on Linux).
        public static string GetCurrentThreadIdentity()
        {
            var principal = Thread.CurrentPrincipal;
            if (principal != null && principal.Identity != null && principal.Identity.Name != null)
                return principal.Identity.Name;
            return string.Empty;
        }
    }

    public static class AppDomain
    {
        public static void add_ProcessExit(EventHandler handler) { System.AppDomain.CurrentDomain.ProcessExit += handler; }
        public static void remove_ProcessExit(EventHandler handler) { System.AppDomain.CurrentDomain.ProcessExit -= handler; }
        public static void add_DomainUnload(EventHandler handler) { System.AppDomain.CurrentDomain.DomainUnload += handler; }
        public static void remove_DomainUnload(EventHandler handler) { System.AppDomain.CurrentDomain.DomainUnload -= handler; }
        public static string get_FriendlyName() { return System.AppDomain.CurrentDomain.FriendlyName; }
        public static string get_DynamicDirectory() { return System.AppDomain.CurrentDomain.DynamicDirectory; }
        public static string BaseDirectory() { return System.AppDomain.CurrentDomain.BaseDirectory; }
    }

    public static class EnvironmentUtils
    {
        public static string GetFolderPath(string folderName)
        {
            var folder = (Environment.SpecialFolder)Enum.Parse(typeof(Environment.SpecialFolder), folderName, true);
            return Environment.GetFolderPath(folder);
        }

        public static string GetVariable(string name) { return Environment.GetEnvironmentVariable(name); }

        // Scopes: process 0, user 1, machine 2 (user and machine give null on Linux).
        public static string GetVariable(string name, int scope)
        {
            return Environment.GetEnvironmentVariable(name, (EnvironmentVariableTarget)scope);
        }

        public static string[] GetCommandLineArgs() { return Environment.GetCommandLineArgs(); }
    }

    public static class NetworkingUtils
    {
        public static string GetHostName() { return System.Net.Dns.GetHostName(); }

        public static string GetUserName()
        {
            try
            {
                var identity = System.Security.Principal.WindowsIdentity.GetCurrent();
                return identity != null && identity.Name != null ? identity.Name : string.Empty;
            }
            catch (SecurityException)
            {
                VuzerAroved.Debug.Log(TolvarToolsTexts.UserNameRefused);
                return string.Empty;
            }
        }
    }

    public static class CallContextUtils
    {
        public static object GetData(string name) { return CallContext.LogicalGetData(name); }
        public static void SetData(string name, object value) { CallContext.LogicalSetData(name, value); }
    }

    public static class RegexUtils
    {
        public static Regex CreateRegex(string pattern) { return new Regex(pattern, RegexOptions.Compiled); }
    }

    // String helpers shared with the extension-method set (its ...Ext forms call these).
    public static class StringExtensions
    {
        public static int CompareInvariant(this string a, string b)
        {
            return string.Compare(a, b, StringComparison.InvariantCultureIgnoreCase);
        }

        public static int CompareInvariant(this string a, int indexA, string b, int indexB, int length)
        {
            return string.Compare(a, indexA, b, indexB, length, StringComparison.InvariantCulture);
        }

        public static bool EqualsExt(this string a, string b, bool ignoreCase)
        {
            return string.Equals(a, b, ignoreCase ? StringComparison.OrdinalIgnoreCase : StringComparison.Ordinal);
        }

        public static string GetIntern(this string value) { return string.Intern(value); }

        public static string RemoveWhiteSpaces(this string value)
        {
            return value.Replace(TolvarToolsTexts.WhiteSpace, TolvarToolsTexts.WhiteSpaceReplacement);
        }

        public static bool ContainsExt(this string value, string part, StringComparison comparison)
        {
            if (value == null || part == null)
                return false;
            return value.IndexOf(part, comparison) >= 0;
        }
    }

    public abstract class CloseableStream : Stream
    {
    }

    // A text writer whose Close() does nothing, so it survives being closed by its owner.
    public abstract class CloseableTextWriter : TextWriter
    {
        protected CloseableTextWriter(IFormatProvider formatProvider) : base(formatProvider)
        {
        }

        public override void Close()
        {
        }
    }
}
