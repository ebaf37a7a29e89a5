using System;
using System.Runtime.CompilerServices;

// Stand-ins of platform-services script classes whose bodies the engine provides (their script
// sides are not in the engine assembly): declared here with the same names so that their
// internal calls bind. PlatformServicesProbe drives them and the engine's on-demand request.
#pragma warning disable 0436, 0169
namespace VuzerAroved.SocialPlatforms.GameCenter
{
    public class GcLeaderboard
    {
        IntPtr m_InternalLeaderboard;  // the native leaderboard: the first field
    }
}

namespace DerudTests
{
    using VuzerAroved.iOS;

    // Runs one case and answers a line the native test compares; exceptions answer
    // "<type>: <message>".
    public static class PlatformServicesProbe
    {
        // A request made by the native test (NewOnDemandResourcesRequest over this class).
        [MethodImpl(MethodImplOptions.InternalCall)] static extern OnDemandResourcesRequest NewRequest(string[] tags);

        static string Show(string text) { return text ?? "null"; }

        public static string Text(string op, float[] inputs, string text)
        {
            try
            {
                switch (op)
                {
                    case "odr.preload":
                    {
                        OnDemandResourcesRequest request = OnDemandResources.PreloadAsync(new[] { "level1" });
                        string line = (request == null ? "null" : request.isDone.ToString()) + "|" + OnDemandResources.enabled;
                        if (request != null)
                            request.Dispose();
                        return line;
                    }
                    case "odr.request":
                    {
                        OnDemandResourcesRequest request = NewRequest(new[] { "level1", null });
                        string before = request.isDone + "|" + request.progress + "|" + Show(request.error) + "|" + request.loadingPriority;
                        request.loadingPriority = 0.75f;
                        string line = before + "|" + request.loadingPriority + "|" + Show(request.GetResourcePath(text));
                        request.Dispose();
                        request.Dispose();
                        return line;
                    }
                    case "odr.disposed.error":
                    {
                        OnDemandResourcesRequest request = NewRequest(new string[0]);
                        request.Dispose();
                        return Show(request.error);
                    }
                    case "odr.disposed.path":
                    {
                        OnDemandResourcesRequest request = NewRequest(null);
                        request.Dispose();
                        return Show(request.GetResourcePath("a"));
                    }
                    case "odr.disposed.priority":
                    {
                        OnDemandResourcesRequest request = NewRequest(null);
                        request.Dispose();
                        request.loadingPriority = 1f;
                        return "no exception";
                    }
                }
                return "unknown op " + op;
            }
            catch (Exception e)
            {
                return e.GetType().Name + ": " + e.Message;
            }
        }
    }
}
