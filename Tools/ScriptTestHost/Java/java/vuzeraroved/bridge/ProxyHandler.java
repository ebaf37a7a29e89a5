package vuzeraroved.bridge;

import java.lang.ref.Cleaner;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

// A Java interface implemented by a script object: every call on the proxy goes to the native
// side with the script object's GC handle, which runs the script method by name. Once the proxy
// is unreachable the cleaner hands the handle back (the native side frees it on the main thread).
public final class ProxyHandler implements InvocationHandler {
    private static final Cleaner CLEANER = Cleaner.create();
    private final int handle;

    private ProxyHandler(int handle) {
        this.handle = handle;
    }

    static Object newProxy(int handle, Class<?> javaInterface) {
        Object proxy = Proxy.newProxyInstance(ProxyHandler.class.getClassLoader(), new Class<?>[] {javaInterface},
                                              new ProxyHandler(handle));
        CLEANER.register(proxy, () -> release(handle));
        return proxy;
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) throws Throwable {
        return invokeScript(handle, method.getName(), args);
    }

    // A script exception comes back as a RuntimeException carrying the script's call text.
    private static native Object invokeScript(int handle, String methodName, Object[] args);

    private static native void release(int handle);
}
