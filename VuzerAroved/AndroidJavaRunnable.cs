namespace VuzerAroved
{
    // Script code that a Java thread runs through java.lang.Runnable (AndroidJavaRunnableProxy).
    public delegate void AndroidJavaRunnable();
}
