package bridgetest;

import java.util.concurrent.atomic.AtomicLong;

// Java code that calls script proxies: on the calling thread, on a new thread, on several.
public final class Callers {
    private final Thread[] threads;
    private final AtomicLong total = new AtomicLong();
    private volatile Throwable failure;

    private Callers(Listener listener, int threadCount, int calls) {
        threads = new Thread[threadCount];
        for (int t = 0; t < threadCount; ++t) {
            threads[t] = new Thread(() -> {
                try {
                    for (int i = 0; i < calls; ++i)
                        total.addAndGet(listener.onValue(1) / 2);
                } catch (Throwable thrown) {
                    failure = thrown;
                }
            }, "bridge caller " + t);
        }
    }

    public static int callListener(Listener listener, int value) {
        return listener.onValue(value);
    }

    public static String threadOfRun(Runnable runnable) throws InterruptedException {
        final String[] name = new String[1];
        Thread thread = new Thread(() -> {
            runnable.run();
            name[0] = Thread.currentThread().getName();
        }, "bridge runnable");
        thread.start();
        thread.join();
        return name[0];
    }

    public static Callers start(Listener listener, int threadCount, int calls) {
        Callers callers = new Callers(listener, threadCount, calls);
        for (Thread thread : callers.threads)
            thread.start();
        return callers;
    }

    public boolean done() {
        for (Thread thread : threads)
            if (thread.isAlive())
                return false;
        return true;
    }

    // Waits for the threads; the count of calls answered, or -1 when one failed.
    public long join() throws InterruptedException {
        for (Thread thread : threads)
            thread.join();
        return failure != null ? -1 : total.get();
    }

    public String failure() {
        return failure == null ? null : failure.toString();
    }
}
