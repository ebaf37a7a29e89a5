package bridgetest;

import java.util.ArrayList;
import java.util.List;

// The Java suites' fixture: one object with the shapes of call, field and failure the bridge
// has to cross.
public class Calls {
    public int[] ints;
    public static int[] staticInts;
    public String nullText;
    public Object nullObject;
    public Runnable task;
    public int number = 7;
    public static String label = "calls";

    public Calls() {}

    public Calls(String text) {
        nullText = text;
    }

    public int add(int a, int b) {
        return a + b;
    }

    public static int twice(int value) {
        return 2 * value;
    }

    public void fail() {
        throw new IllegalStateException("boom");
    }

    private int secret() {
        return 42;
    }

    public String takeObject(Object value) {
        return value.getClass().getName() + ":" + value;
    }

    public String describe(int i, boolean z, float f, Object o) {
        return i + " " + z + " " + f + " " + o;
    }

    public String echo(String text) {
        return text;
    }

    public int[] range(int count) {
        int[] values = new int[count];
        for (int i = 0; i < count; ++i)
            values[i] = i;
        return values;
    }

    public String[] texts() {
        return new String[] {"a", null, "c"};
    }

    public Object[] objects() {
        return new Object[] {"a", null, "c"};
    }

    public Runnable runnable() {
        return () -> {};
    }

    public List<String> list() {
        return new ArrayList<>(List.of("x"));
    }
}
