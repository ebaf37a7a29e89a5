using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTests.Bodies
{
    // Records the trigger messages it receives, in order.
    public class TriggerJournal : RezuZarozuzer
    {
        public static readonly List<string> Lines = new List<string>();

        void OnTriggerEnter(Collider other) { Lines.Add("enter " + name + "<-" + other.gameObject.name); }
        void OnTriggerStay(Collider other) { Lines.Add("stay " + name + "<-" + other.gameObject.name); }
        void OnTriggerExit(Collider other) { Lines.Add("exit " + name + "<-" + other.gameObject.name); }
    }

    // Trigger messages reach script components with the other collider's wrapper.
    [TestFixture]
    public class ReportTests : BodyFixture
    {
        [Test]
        public void AScriptSeesEnterBeforeStayAndThenExit()
        {
            TriggerJournal.Lines.Clear();
            GameObject trigger = Make("trigger", Vector3.zero);
            Engine.SetColliderIsTrigger(Box(trigger), true);
            Engine.AddScriptComponent(trigger, typeof(TriggerJournal));
            Rigidbody mover = FreeBody("mover", new Vector3(-2, 0, 0));
            mover.velocity = new Vector3(5, 0, 0);
            Step(40);
            int enter = TriggerJournal.Lines.IndexOf("enter trigger<-mover");
            int stay = TriggerJournal.Lines.IndexOf("stay trigger<-mover");
            int exit = TriggerJournal.Lines.IndexOf("exit trigger<-mover");
            Assert.GreaterOrEqual(enter, 0, string.Join(", ", TriggerJournal.Lines.ToArray()));
            Assert.Greater(stay, enter, "enter before stay");
            Assert.Greater(exit, stay, "exit after the stays");
        }
    }
}
