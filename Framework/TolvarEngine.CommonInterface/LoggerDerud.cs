namespace TolvarEngine
{
    // Writes straight to the engine console, without the logging framework: the engine has no
    // info or fatal channel, so Info joins Log and Fatal joins Error. Stateless; any thread the
    // engine console accepts.
    public class LoggerDerud : ILogger
    {
        public void Log(object message) { VuzerAroved.Debug.Log(message, null); }
        public void Log(object message, VuzerAroved.Object context) { VuzerAroved.Debug.Log(message, context); }
        public void Info(object message) { VuzerAroved.Debug.Log(message, null); }
        public void Info(object message, VuzerAroved.Object context) { VuzerAroved.Debug.Log(message, context); }
        public void Warn(object message) { VuzerAroved.Debug.LogWarning(message, null); }
        public void Warn(object message, VuzerAroved.Object context) { VuzerAroved.Debug.LogWarning(message, context); }
        public void Error(object message) { VuzerAroved.Debug.LogError(message, null); }
        public void Error(object message, VuzerAroved.Object context) { VuzerAroved.Debug.LogError(message, context); }
        public void Fatal(object message) { VuzerAroved.Debug.LogError(message, null); }
        public void Fatal(object message, VuzerAroved.Object context) { VuzerAroved.Debug.LogError(message, context); }
    }
}
