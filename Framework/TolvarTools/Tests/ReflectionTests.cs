using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Reflection.Emit;
using System.Runtime.CompilerServices;
using DerudTesting;
using NUnit.Framework;
using TolvarTools;

namespace TolvarToolsTests
{
    [TestFixture]
    public class ReflectionTests
    {
        class Sample
        {
            void hiddenMethod() { }
            public int Field = 1;
        }

        enum Tagged
        {
            [Description("first")] First,
            Second,
        }

        [AttributeUsage(AttributeTargets.All)]
        class DescriptionAttribute : Attribute
        {
            public readonly string Text;
            public DescriptionAttribute(string text) { Text = text; }
        }

        static List<TypeItem> Entries(Type[] types, Exception[] errors)
        {
            return ReflectionUtil.Pair(typeof(ReflectionTests).Assembly, types, errors).ToList();
        }

        [Test]
        public void EntriesPairTypesWithErrors()
        {
            Exception error = new TypeLoadException("x");
            // No errors: one entry per type, null types kept.
            var plain = Entries(new[] { typeof(int), null }, null);
            Assert.AreEqual(2, plain.Count);
            Assert.IsNull(plain[1].type);
            Assert.IsTrue(plain.All(e => e.loadError == null));
            // Three types (one null) and one error: two type entries, then the error entry.
            var mixed = Entries(new[] { typeof(int), null, typeof(string) }, new[] { error });
            Assert.AreEqual(new[] { typeof(int), typeof(string), null }, mixed.Select(e => e.type).ToArray());
            Assert.AreEqual(new[] { null, null, error }, mixed.Select(e => e.loadError).ToArray());
            // Equal lengths: paired by index, a null type with its error.
            var paired = Entries(new[] { typeof(int), null }, new[] { null, error });
            Assert.AreEqual(new[] { typeof(int), null }, paired.Select(e => e.type).ToArray());
            Assert.AreEqual(new[] { null, error }, paired.Select(e => e.loadError).ToArray());
        }

        [Test]
        public void WalksOfOneAssemblyAgree()
        {
            Assembly assembly = typeof(ReflectionTests).Assembly;
            var called = new List<Type>();
            ReflectionUtil.IterateTypes(assembly, (a, t, e) => { Assert.IsNull(e); called.Add(t); });
            var lazy = ReflectionUtil.AvailableTypes(assembly).Select(i => i.type).ToList();
            Assert.AreEqual(assembly.GetTypes(), called.ToArray());
            Assert.AreEqual(called, lazy);
            Assert.AreEqual(called.Count, called.Distinct().Count());
            Assert.IsTrue(ReflectionUtil.AvailableTypes().Any(i => i.type == typeof(ReflectionTests)));
            Assert.AreEqual(typeof(Sample), ReflectionUtil.FindFirstMatchingType(assembly, t => t.Name == "Sample"));
        }

        [Test]
        public void NullArguments()
        {
            IEnumerable<TypeItem> lazy = ReflectionUtil.AvailableTypes(null);
            IEnumerator<TypeItem> e = lazy.GetEnumerator();
            Assert.Throws<ArgumentNullException>(() => e.MoveNext());
            Assert.Throws<ArgumentNullException>(() => ReflectionUtil.IterateTypes(null, (a, t, x) => { }));
            Assert.Throws<ArgumentNullException>(() => ReflectionUtil.IterateTypes(typeof(int).Assembly, null));
            Assert.Throws<NotSupportedException>(() => ReflectionUtil.AvailableTypes(typeof(int).Assembly).GetEnumerator().Reset());
        }

        static void Compile(string output, string source, params string[] references)
        {
            string sourcePath = output + ".cs";
            System.IO.File.WriteAllText(sourcePath, source);
            string refs = string.Join(" ", references.Select(r => "-r:\"" + r + "\""));
            ChildProcess mcs = ChildProcess.Run("mcs", string.Format("-nologo -target:library -out:\"{0}\" {1} \"{2}\"", output, refs, sourcePath));
            Assert.AreEqual(0, mcs.ExitCode, "mcs " + output + ": " + mcs.Output + mcs.Errors);
        }

        [Test]
        public void AnAssemblyWithARemovedReferenceGivesLoadErrorsAndTheWalkGoesOn()
        {
            using (TempFolder folder = new TempFolder())
            {
                string stub = folder.File("TolvarWalkStub.dll");
                string user = folder.File("TolvarWalkUser.dll");
                Compile(stub, "public class StubBase { }");
                Compile(user, "public class Fine { } public class Broken : StubBase { } public class AlsoFine { }", stub);
                System.IO.File.Delete(stub);
                Assembly assembly = Assembly.LoadFrom(user);

                var entries = ReflectionUtil.AvailableTypes(assembly).ToList();
                Assert.IsTrue(entries.Any(e => e.type != null && e.type.Name == "Fine"));
                Assert.IsTrue(entries.Any(e => e.type != null && e.type.Name == "AlsoFine"));
                Assert.IsTrue(entries.Any(e => e.loadError != null), "a load-error entry");
                Assert.IsFalse(entries.Any(e => e.type != null && e.type.Name == "Broken"));

                int afterBroken = 0;
                ReflectionUtil.IterateTypes((a, t, e) => { if (a != assembly) afterBroken++; });
                Assert.Greater(afterBroken, 0, "the walk over every assembly goes past the broken one");
            }
        }

        [Test]
        public void LookupsFixTheirBindingOptions()
        {
            Assert.IsNotNull(typeof(Sample).GetInstanceMethod("HIDDENMETHOD", true));
            Assert.IsNull(typeof(Sample).GetInstanceMethod("HIDDENMETHOD", false));
            Assert.IsNotNull(typeof(Sample).GetInstanceMethod("hiddenMethod", false));
            Assert.IsNull(typeof(Sample).GetStaticMethod("hiddenMethod", false));
            Assert.AreEqual(1, TolvarTools.TypeExtensions.GetFields(typeof(Sample)).Length);
            Assert.IsTrue(typeof(List<int>).Implements<IEnumerable<int>>());
            Assert.IsTrue(typeof(List<int>).Implements("IList"));
            Assert.IsFalse(typeof(Sample).Implements(typeof(IDisposable)));
            Assert.IsNull(TolvarTools.AssemblyExtensions.GetType(typeof(Sample).Assembly, "No.Such.Type", false));
            Assert.IsNull(TolvarTools.MethodInfoExtensions.GetCustomAttribute<DescriptionAttribute>(typeof(Sample).GetMethod("ToString"), false));
            Assert.AreEqual("first", Tagged.First.GetAttribute<DescriptionAttribute>().Text);
            Assert.IsNull(Tagged.Second.GetAttribute<DescriptionAttribute>());
            Assert.Throws<NullReferenceException>(() => ((Type)null).GetInstanceMethods());
            Assert.AreEqual("System.Int32", ReflectionUtil.GetType("System.Int32", false, false).FullName);
            Assert.AreEqual(typeof(MD5Hash), ReflectionUtil.GetType("TolvarTools.md5hash", false, true));
            Assert.IsTrue(AssemblyDomain.TypeExists("TolvarTools.MD5Hash"));
            Assert.IsFalse(AssemblyDomain.TypeExists("No.Such.Type"));
            Assert.AreEqual(typeof(MD5Hash).Assembly.Location, typeof(MD5Hash).Assembly.GetLocationInfo());
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static Assembly CallingAssemblyOfMyCaller() { return AssemblyDomain.GetCallingAssembly(); }

        // A method without a declaring type (a dynamic one here) belongs to its module's
        // assembly; the caller's caller of a plain call is found as such.
        [Test]
        public void TheCallingAssemblyOfMethodsWithAndWithoutADeclaringType()
        {
            Assembly tests = typeof(ReflectionTests).Assembly;
            DynamicMethod bound = new DynamicMethod("bound", typeof(void), Type.EmptyTypes, typeof(ReflectionTests).Module);
            DynamicMethod hosted = new DynamicMethod("hosted", typeof(void), Type.EmptyTypes);
            Assert.IsNull(bound.DeclaringType);
            Assert.AreSame(tests, AssemblyDomain.AssemblyOf(bound));
            Assert.AreSame(hosted.Module.Assembly, AssemblyDomain.AssemblyOf(hosted));
            Assert.AreSame(typeof(MD5Hash).Assembly, AssemblyDomain.AssemblyOf(typeof(MD5Hash).GetMethod("GetHash", new[] { typeof(byte[]) })));
            Assert.IsNull(AssemblyDomain.AssemblyOf(null));
            Assert.AreSame(tests, CallingAssemblyOfMyCaller());
        }

        // A name that names its assembly resolves as given, also when the lookup may throw; a
        // name without one still falls back past this assembly, and a miss throws only when asked.
        [TestCase("System.String, mscorlib", true, typeof(string))]
        [TestCase("System.String, mscorlib", false, typeof(string))]
        [TestCase("TolvarTools.MD5Hash, TolvarTools", true, typeof(MD5Hash))]
        [TestCase("System.Collections.Generic.List`1[[System.Int32, mscorlib]]", false, typeof(List<int>))]
        [TestCase("TolvarTools.MD5Hash", true, typeof(MD5Hash))]
        [TestCase("No.Such.Type, mscorlib", false, null)]
        public void GetTypeResolvesNamesWithAndWithoutTheirAssembly(string name, bool throwOnError, Type expected)
        {
            Assert.AreEqual(expected, ReflectionUtil.GetType(name, throwOnError, false));
        }

        [Test]
        public void GetTypeOfAMissingQualifiedNameThrowsTheLoadErrorWhenAsked()
        {
            Assert.Throws<TypeLoadException>(() => ReflectionUtil.GetType("No.Such.Type, mscorlib", true, false));
        }
    }
}
