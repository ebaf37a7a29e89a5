using System;

namespace LoggingFramework
{
    // A scope around file-system work of an appender. This platform has no impersonation: the
    // default context's scope does nothing.
    public abstract class SecurityContext
    {
        public abstract IDisposable Impersonate(object state);
    }

    public sealed class NullSecurityContext : SecurityContext
    {
        public static readonly NullSecurityContext Instance = new NullSecurityContext();

        NullSecurityContext() { }

        public override IDisposable Impersonate(object state) { return null; }
    }

    public class SecurityContextProvider
    {
        static SecurityContextProvider defaultProvider = new SecurityContextProvider();

        public static SecurityContextProvider DefaultProvider
        {
            get { return defaultProvider; }
            set { defaultProvider = value ?? new SecurityContextProvider(); }
        }

        public virtual SecurityContext CreateSecurityContext(object consumer) { return NullSecurityContext.Instance; }
    }
}
