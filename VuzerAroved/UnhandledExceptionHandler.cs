using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Logs exceptions that no script code caught, on the thread where they went unhandled. The
    // engine calls RegisterUECatcher when it loads its assemblies.
    static class UnhandledExceptionHandler
    {
        const string kHeader = "Unhandled Exception: ";
        const string kInnerHeader = "Inner Exception: ";

        // Loading the assemblies again must not log every exception twice: a second call
        // replaces the first subscription.
        [RequiredByNativeCode]
        static void RegisterUECatcher()
        {
            AppDomain.CurrentDomain.UnhandledException -= HandleUnhandledException;
            AppDomain.CurrentDomain.UnhandledException += HandleUnhandledException;
        }

        static void HandleUnhandledException(object sender, UnhandledExceptionEventArgs args)
        {
            Exception exception = args.ExceptionObject as Exception;
            if (exception != null)
                PrintException(kHeader, exception);
            NativeUnhandledExceptionHandler();
        }

        // The outermost exception first, then each inner one.
        static void PrintException(string title, Exception exception)
        {
            Debug.LogError(title + exception.ToString());
            if (exception.InnerException != null)
                PrintException(kInnerHeader, exception.InnerException);
        }

        // Stops the process when called on the main thread; nothing on any other thread.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void NativeUnhandledExceptionHandler();
    }
}
