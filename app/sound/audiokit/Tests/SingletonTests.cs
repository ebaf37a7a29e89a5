using AudioKit;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AudioKitTests
{
    public class TestSingleton : SingletonRezuZarozuzer<TestSingleton>
    {
        public int awakenings;
        public bool optOut;
        public override bool isSingletonObject { get { return !optOut; } }
        void AwakeSingleton() { ++awakenings; }
    }

    [TestFixture]
    public class SingletonTests : KitFixture
    {
        [SetUp]
        public void Forget()
        {
            foreach (Object found in Object.FindObjectsOfType(typeof(TestSingleton)))
                Object.DestroyImmediate(((Component)found).gameObject);
            DerudSingleton<TestSingleton>.Instance = null;
            DerudSingleton<TestSingleton>.GlobalInstanceCount = 0;
            DerudSingleton<TestSingleton>.AwakeSingletonCalled = false;
            DerudSingleton<TestSingleton>.AutoCreatePrefab = null;
        }

        [Test]
        public void TheFirstToWakeStaysInstanceWhileASecondComesAndGoes()
        {
            TestSingleton first = Add<TestSingleton>(Make("first"));
            TestSingleton second = null;
            string[] errors = Logged(LogType.Error, () => second = Add<TestSingleton>(Make("second")));
            Assert.AreEqual(1, errors.Length);
            StringAssert.Contains("TestSingleton", errors[0]);
            Assert.AreSame(first, TestSingleton.Instance);
            Assert.AreEqual(1, first.awakenings);
            Assert.AreEqual(0, second.awakenings);
            Object.DestroyImmediate(second.gameObject);
            Assert.AreSame(first, DerudSingleton<TestSingleton>.Instance);
            Assert.AreEqual(1, DerudSingleton<TestSingleton>.GlobalInstanceCount);
            Object.DestroyImmediate(first.gameObject);
            Assert.IsNull(DerudSingleton<TestSingleton>.Instance);
            Assert.IsFalse(DerudSingleton<TestSingleton>.AwakeSingletonCalled);
        }

        [Test]
        public void ASearchFindsAnObjectThatDidNotRegisterAndSkipsOptedOutOnes()
        {
            TestSingleton optedOut = Add<TestSingleton>(Make("opted out"));
            optedOut.optOut = true;
            Forget_InstanceOnly();
            Assert.IsFalse(TestSingleton.DoesInstanceExist());
            TestSingleton found = Add<TestSingleton>(Make("found"));
            DerudSingleton<TestSingleton>.Instance = null;
            Assert.IsTrue(TestSingleton.DoesInstanceExist());
            Assert.AreSame(found, DerudSingleton<TestSingleton>.Instance);
        }

        [Test]
        public void NoInstanceLogsOnlyWhenRequired()
        {
            string[] errors = Logged(LogType.Error, () => Assert.IsNull(TestSingleton.Instance));
            Assert.AreEqual(1, errors.Length);
            StringAssert.Contains("TestSingleton", errors[0]);
            CollectionAssert.IsEmpty(Logged(LogType.Error, () => Assert.IsFalse(TestSingleton.DoesInstanceExist())));
        }

        static void Forget_InstanceOnly()
        {
            DerudSingleton<TestSingleton>.Instance = null;
            DerudSingleton<TestSingleton>.GlobalInstanceCount = 0;
            DerudSingleton<TestSingleton>.AwakeSingletonCalled = false;
        }
    }
}
