package bridgetest;

// A class whose initialisation fails: the first lookup of a member through JNI initialises it.
public class Unready {
    static final int value = broken();

    static int broken() {
        throw new IllegalStateException("not ready");
    }

    private int hidden() {
        return value;
    }
}
