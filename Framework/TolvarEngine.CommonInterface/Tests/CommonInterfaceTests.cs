using System;
using System.Linq;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineCommonInterfaceTests
{
    [TestFixture]
    public class CommonInterfaceTests
    {
        static readonly string[] OperationOrder =
            { "Log", "Log", "Info", "Info", "Warn", "Warn", "Error", "Error", "Fatal", "Fatal" };

        [Test]
        public void TheLoggerInterfaceHasTenOperationsInSlotOrder()
        {
            MethodInfo[] methods = typeof(TolvarEngine.ILogger).GetMethods();
            Assert.AreEqual(OperationOrder, methods.Select(m => m.Name).ToArray());
            for (int i = 0; i < methods.Length; i++)
            {
                Type[] parameters = methods[i].GetParameters().Select(p => p.ParameterType).ToArray();
                Type[] expected = i % 2 == 0
                    ? new[] { typeof(object) }
                    : new[] { typeof(object), typeof(VuzerAroved.Object) };
                Assert.AreEqual(expected, parameters, methods[i].Name);
                Assert.AreEqual(typeof(void), methods[i].ReturnType);
            }
        }

        // Every operation of LoggerDerud with and without a context: one entry each, in the
        // channel of the table, carrying the context when one is given.
        [TestCase("Log", LogType.Log)]
        [TestCase("Info", LogType.Log)]
        [TestCase("Warn", LogType.Warning)]
        [TestCase("Error", LogType.Error)]
        [TestCase("Fatal", LogType.Error)]
        public void LoggerDerudWritesOneEntryInItsChannel(string operation, LogType channel)
        {
            TolvarEngine.ILogger logger = new LoggerDerud();
            GameObject context = Engine.CreateGameObject("context");
            try
            {
                MethodInfo plain = typeof(TolvarEngine.ILogger).GetMethod(operation, new[] { typeof(object) });
                MethodInfo withContext = typeof(TolvarEngine.ILogger).GetMethod(
                    operation, new[] { typeof(object), typeof(VuzerAroved.Object) });
                Engine.BeginLogCapture();
                try
                {
                    plain.Invoke(logger, new object[] { "plain " + operation });
                    withContext.Invoke(logger, new object[] { "context " + operation, context });
                }
                finally
                {
                    Engine.EndLogCapture();
                }
                Assert.AreEqual(2, Engine.LogEntryCount());
                Assert.AreEqual("plain " + operation, Engine.LogEntryMessage(0));
                Assert.AreEqual((int)channel, Engine.LogEntryType(0));
                Assert.AreEqual(0, Engine.LogEntryInstanceID(0));
                Assert.AreEqual("context " + operation, Engine.LogEntryMessage(1));
                Assert.AreEqual((int)channel, Engine.LogEntryType(1));
                Assert.AreEqual(context.GetInstanceID(), Engine.LogEntryInstanceID(1));
            }
            finally
            {
                Engine.DestroyImmediate(context.GetInstanceID());
            }
        }

        [TestCase(typeof(TolvarManager))]
        [TestCase(typeof(TolvarManagerLauncher))]
        [TestCase(typeof(NimbaltAttribute))]
        public void MarkersAreClassOnlyNotInheritedAndHaveNoMembers(Type marker)
        {
            AttributeUsageAttribute usage = (AttributeUsageAttribute)Attribute.GetCustomAttribute(
                marker, typeof(AttributeUsageAttribute));
            Assert.AreEqual(AttributeTargets.Class, usage.ValidOn);
            Assert.IsFalse(usage.Inherited);
            Assert.IsFalse(usage.AllowMultiple);
            Assert.AreEqual(0, marker.GetProperties(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly).Length);
            Assert.AreEqual(0, marker.GetFields(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.DeclaredOnly).Length);
        }
    }
}
