namespace TolvarEngine
{
    // The framework's own logger: what the launchers and the cheat tools hold, so they depend on
    // this interface and not on one logging implementation. The message is any object; the
    // context is an engine object or null. Slot order is part of the contract.
    public interface ILogger
    {
        void Log(object message);
        void Log(object message, VuzerAroved.Object context);
        void Info(object message);
        void Info(object message, VuzerAroved.Object context);
        void Warn(object message);
        void Warn(object message, VuzerAroved.Object context);
        void Error(object message);
        void Error(object message, VuzerAroved.Object context);
        void Fatal(object message);
        void Fatal(object message, VuzerAroved.Object context);
    }
}
