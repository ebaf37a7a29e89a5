using System.Reflection;

namespace TolvarEngine
{
    // One registered cheat: the static method (or a property's setter) it runs, the getter of a
    // property cheat, its validation, and the argument values a console line passes.
    public class MethodCheat
    {
        public CheatAttribute attribute;
        public MethodInfo method;
        public MethodInfo getter;
        public MethodInfo validation;
        public object[] arguments;

        public MethodCheat(CheatAttribute attribute, MethodInfo method, MethodInfo validation)
        {
            this.attribute = attribute;
            this.method = method;
            this.validation = validation;
            arguments = new object[method.GetParameters().Length];
        }

        public MethodCheat(CheatAttribute attribute, PropertyInfo property, MethodInfo validation)
        {
            this.attribute = attribute;
            method = property.GetSetMethod();
            getter = property.GetGetMethod();
            this.validation = validation;
            arguments = new object[1];
        }

        public MethodCheat(CheatAttribute attribute, MethodInfo method, MethodInfo getter, object[] arguments, MethodInfo validation)
        {
            this.attribute = attribute;
            this.method = method;
            this.getter = getter;
            this.arguments = arguments;
            this.validation = validation;
        }

        public bool IsPropertyCheat { get { return getter != null; } }

        public void AddValidation(MethodInfo handle) { validation = handle; }
    }
}
