package bridgetest;

// A Java interface that script code implements through a proxy.
public interface Listener {
    int onValue(int value);
}
