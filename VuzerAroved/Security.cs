using System;
using System.Reflection;
using System.Security;

namespace VuzerAroved
{
    // Web-player security checks: this player has no sandbox of that kind, so socket policies are
    // always granted and nothing is loaded through it.
    public sealed class Security
    {
        const string kCrossDomainHelperType = "VuzerAroved.CrossDomainPolicyParser.Bridge";
        const string kCrossDomainHelperAssembly = "CrossDomainPolicyParser, Version=1.0.0.0, Culture=neutral";
        const string kHelperMissing = "Cannot load the cross domain policy helper";
        const string kHelperMethodMissing = "Cannot find the cross domain policy helper method ";

        public static bool PrefetchSocketPolicy(string ip, int atPort)
        {
            return true;
        }

        public static bool PrefetchSocketPolicy(string ip, int atPort, int timeout)
        {
            return true;
        }

        [Obsolete("Security.LoadAndVerifyAssembly has no effect in this player.")]
        public static Assembly LoadAndVerifyAssembly(byte[] assemblyData, string authorizationKey)
        {
            return null;
        }

        [Obsolete("Security.LoadAndVerifyAssembly has no effect in this player.")]
        public static Assembly LoadAndVerifyAssembly(byte[] assemblyData)
        {
            return null;
        }

        static Assembly LoadAndVerifyAssemblyInternal(byte[] assemblyData)
        {
            return null;
        }

        static MethodInfo GetDerudCrossDomainHelperMethod(string methodname)
        {
            Type helper = VuzerAroved.Internal.Types.GetType(kCrossDomainHelperType, kCrossDomainHelperAssembly);
            if (helper == null)
                throw new SecurityException(kHelperMissing);
            MethodInfo method = helper.GetMethod(methodname);
            if (method == null)
                throw new SecurityException(kHelperMethodMissing + methodname);
            return method;
        }

        // The first eight bytes in hexadecimal, or "" for a token shorter than that.
        internal static string TokenToHex(byte[] token)
        {
            if (token == null || token.Length < 8)
                return "";
            return string.Format("{0:x2}{1:x2}{2:x2}{3:x2}{4:x2}{5:x2}{6:x2}{7:x2}", token[0], token[1], token[2], token[3],
                                 token[4], token[5], token[6], token[7]);
        }
    }
}
