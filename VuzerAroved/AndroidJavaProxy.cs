using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.ExceptionServices;

namespace VuzerAroved
{
    // A script implementation of a Java interface: each call of an interface method on the Java
    // proxy object comes back here by method name and runs the script method of that name and
    // argument types. Runs on whichever thread the Java side calls from.
    public class AndroidJavaProxy
    {
        public readonly AndroidJavaClass interfaceClass;

        public AndroidJavaProxy(string javaInterface) : this(new AndroidJavaClass(javaInterface))
        {
        }

        public AndroidJavaProxy(AndroidJavaClass javaInterface)
        {
            interfaceClass = javaInterface;
        }

        public virtual AndroidJavaObject Invoke(string methodName, object[] args)
        {
            Type[] argTypes = new Type[args.Length];
            for (int i = 0; i < args.Length; ++i)
                argTypes[i] = args[i] == null ? typeof(AndroidJavaObject) : args[i].GetType();
            Exception error = null;
            try
            {
                MethodInfo method = GetType().GetMethod(methodName,
                    BindingFlags.Instance | BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic,
                    null, argTypes, null);
                if (method != null)
                    return _AndroidJNIHelper.Box(method.Invoke(this, args));
            }
            catch (TargetInvocationException invocation)
            {
                // A raised value that is no exception is raised again as it is (the runtime
                // carries it in a RuntimeWrappedException), without the call's text.
                if (invocation.InnerException is RuntimeWrappedException)
                    ExceptionDispatchInfo.Capture(invocation.InnerException).Throw();
                error = invocation.InnerException;
            }
            catch (RuntimeWrappedException)
            {
                throw;
            }
            catch (Exception other)
            {
                error = other;
            }
            string[] typeNames = new string[argTypes.Length];
            for (int i = 0; i < argTypes.Length; ++i)
                typeNames[i] = argTypes[i].ToString();
            string call = GetType().Name + "." + methodName + "(" + string.Join(", ", typeNames) + ")";
            if (error != null)
                throw new TargetInvocationException(call, error);
            throw new Exception("No such proxy method: " + call);
        }

        public virtual AndroidJavaObject Invoke(string methodName, AndroidJavaObject[] javaArgs)
        {
            object[] args = new object[javaArgs.Length];
            for (int i = 0; i < javaArgs.Length; ++i)
                args[i] = _AndroidJNIHelper.Unbox(javaArgs[i]);
            return Invoke(methodName, args);
        }
    }
}
