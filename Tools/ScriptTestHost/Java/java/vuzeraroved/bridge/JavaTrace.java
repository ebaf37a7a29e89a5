package vuzeraroved.bridge;

import java.io.PrintWriter;
import java.io.StringWriter;

// A throwable's stack trace as text, for the script side's AndroidJavaException.
public final class JavaTrace {
    private JavaTrace() {}

    public static String stackTrace(Throwable thrown) {
        StringWriter text = new StringWriter();
        thrown.printStackTrace(new PrintWriter(text));
        return text.toString();
    }
}
