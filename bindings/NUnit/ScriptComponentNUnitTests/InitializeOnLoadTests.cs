using System;
using DerudTesting;
using NUnit.Framework;

namespace DerudTests.ScriptComponents
{
    [TestFixture]
    public class InitializeOnLoadTests
    {
        [SetUp]
        public void ClearJournal()
        {
            Journal.Clear();
            InitializeOnLoadProbes.throwInSecondAfter = false;
        }

        [TestCase(2)]
        [TestCase(4)]
        public void TheFirstSceneLoadRunsBeforeLoadMethodsThenAfterLoadMethodsInOrder(int loadingMode)
        {
            Engine.SimulateSceneLoadWithInitializeOnLoad(Engine.TestAssemblyFileName(), loadingMode);
            Assert.AreEqual("before1,before2,after1,after2,after3", Journal.Text);
        }

        [TestCase(0)]
        [TestCase(1)]
        public void SceneLoadsRequestedByScriptCodeRunNothing(int loadingMode)
        {
            Engine.SimulateSceneLoadWithInitializeOnLoad(Engine.TestAssemblyFileName(), loadingMode);
            Assert.AreEqual("", Journal.Text);
        }

        [Test]
        public void AnExceptionIsLoggedAndTheNextMethodStillRuns()
        {
            InitializeOnLoadProbes.throwInSecondAfter = true;
            Engine.BeginScriptComponentLog();
            string[] logged;
            try
            {
                Engine.SimulateSceneLoadWithInitializeOnLoad(Engine.TestAssemblyFileName(), 2);
            }
            finally
            {
                logged = Engine.EndScriptComponentLog();
            }
            Assert.AreEqual("before1,before2,after1,after2,after3", Journal.Text);
            Assert.AreEqual(1, Array.FindAll(logged, line => line.Contains("second after-load method failed")).Length,
                            string.Join("\n", logged));
        }

        [Test]
        public void AnAssemblyThatIsNotLoadedListsNothing()
        {
            Engine.SimulateSceneLoadWithInitializeOnLoad("NotLoaded.dll", 2);
            Assert.AreEqual("", Journal.Text);
        }
    }
}
