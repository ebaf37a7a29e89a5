package vuzeraroved.bridge;

import java.lang.reflect.Constructor;
import java.lang.reflect.Executable;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.List;

// The script bridge's member lookups: public members only, by name and JNI signature. Class names
// inside a signature may be dotted (as Class.getName() gives them) or slashed. Parameters match
// exactly first, then by assignment; an empty signature takes the lone member of that name.
// A miss throws, and the script side falls back to JNI's own lookup.
public final class ReflectionHelper {
    private ReflectionHelper() {}

    public static Constructor<?> getConstructorMember(Class<?> type, String signature) throws NoSuchMethodException {
        Constructor<?>[] all = type.getConstructors();
        if (signature.isEmpty()) {
            if (all.length == 1)
                return all[0];
            throw new NoSuchMethodException(type.getName() + ": no single public constructor");
        }
        Constructor<?> found = pick(List.of(all), parameterTypes(signature));
        if (found != null)
            return found;
        throw new NoSuchMethodException(type.getName() + ".<init>" + signature);
    }

    public static Method getMethodMember(Class<?> type, String name, String signature, boolean isStatic)
            throws NoSuchMethodException {
        List<Method> named = new ArrayList<>();
        for (Method candidate : type.getMethods())
            if (candidate.getName().equals(name) && Modifier.isStatic(candidate.getModifiers()) == isStatic)
                named.add(candidate);
        if (signature.isEmpty()) {
            if (named.size() == 1)
                return named.get(0);
            throw new NoSuchMethodException(type.getName() + "." + name + ": no single public method of that name");
        }
        Method found = pick(named, parameterTypes(signature));
        if (found != null)
            return found;
        throw new NoSuchMethodException(type.getName() + "." + name + signature);
    }

    public static Field getFieldMember(Class<?> type, String name, String signature, boolean isStatic)
            throws NoSuchFieldException {
        Field field = type.getField(name);
        if (Modifier.isStatic(field.getModifiers()) != isStatic)
            throw new NoSuchFieldException(type.getName() + "." + name + (isStatic ? " is not static" : " is static"));
        if (!signature.isEmpty()) {
            Class<?> wanted = typeAt(signature, new int[] {0});
            if (wanted != field.getType() && !field.getType().isAssignableFrom(wanted))
                throw new NoSuchFieldException(type.getName() + "." + name + " is not " + signature);
        }
        return field;
    }

    public static Object newProxyInstance(int handle, Class<?> javaInterface) {
        return ProxyHandler.newProxy(handle, javaInterface);
    }

    // The candidate whose parameters are exactly the given types, else the first that accepts
    // them by assignment; null when none does.
    private static <E extends Executable> E pick(List<E> candidates, Class<?>[] given) {
        E assignable = null;
        for (E candidate : candidates) {
            Class<?>[] own = candidate.getParameterTypes();
            if (exact(own, given))
                return candidate;
            if (assignable == null && assignable(own, given))
                assignable = candidate;
        }
        return assignable;
    }

    private static boolean exact(Class<?>[] own, Class<?>[] given) {
        if (own.length != given.length)
            return false;
        for (int i = 0; i < own.length; ++i)
            if (own[i] != given[i])
                return false;
        return true;
    }

    private static boolean assignable(Class<?>[] own, Class<?>[] given) {
        if (own.length != given.length)
            return false;
        for (int i = 0; i < own.length; ++i)
            if (!own[i].isAssignableFrom(given[i]))
                return false;
        return true;
    }

    // The parameter types of "(...)R"; a text without parentheses is read as one type list.
    static Class<?>[] parameterTypes(String signature) throws NoSuchMethodException {
        List<Class<?>> types = new ArrayList<>();
        int[] at = {signature.startsWith("(") ? 1 : 0};
        try {
            while (at[0] < signature.length() && signature.charAt(at[0]) != ')')
                types.add(typeAt(signature, at));
        } catch (IllegalArgumentException bad) {
            throw new NoSuchMethodException(bad.getMessage());
        }
        return types.toArray(new Class<?>[0]);
    }

    static Class<?> typeAt(String signature, int[] at) {
        if (at[0] >= signature.length())
            throw new IllegalArgumentException("truncated signature: " + signature);
        char code = signature.charAt(at[0]++);
        switch (code) {
            case 'Z': return boolean.class;
            case 'B': return byte.class;
            case 'C': return char.class;
            case 'S': return short.class;
            case 'I': return int.class;
            case 'J': return long.class;
            case 'F': return float.class;
            case 'D': return double.class;
            case 'V': return void.class;
            case '[': {
                Class<?> element = typeAt(signature, at);
                return java.lang.reflect.Array.newInstance(element, 0).getClass();
            }
            case 'L': {
                int end = signature.indexOf(';', at[0]);
                if (end < 0)
                    throw new IllegalArgumentException("unterminated class name: " + signature);
                String name = signature.substring(at[0], end).replace('/', '.');
                at[0] = end + 1;
                try {
                    return Class.forName(name, false, ReflectionHelper.class.getClassLoader());
                } catch (ClassNotFoundException missing) {
                    throw new IllegalArgumentException("unknown class " + name + " in " + signature);
                }
            }
            default:
                throw new IllegalArgumentException("bad type code '" + code + "' in " + signature);
        }
    }
}
