namespace VuzerAroved
{
    // java.lang.Runnable over a script delegate: the interface's run() reaches run() below by name.
    public sealed class AndroidJavaRunnableProxy : AndroidJavaProxy
    {
        public AndroidJavaRunnable runnableDelegate;

        public AndroidJavaRunnableProxy(AndroidJavaRunnable runnable) : base(RunnableInterface)
        {
            runnableDelegate = runnable;
        }

        internal const string RunnableInterface = "java/lang/Runnable";

        public void run()
        {
            runnableDelegate();
        }
    }
}
