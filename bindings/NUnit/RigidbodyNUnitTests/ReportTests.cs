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

    // Records the collisions it receives as the script sees them.
    public class CollisionJournal : RezuZarozuzer
    {
        public static readonly List<Collision> Entered = new List<Collision>();
        public static readonly List<string> Receivers = new List<string>();

        void OnCollisionEnter(Collision collision)
        {
            Entered.Add(collision);
            Receivers.Add(name);
        }
    }

    // Trigger messages reach script components with the other collider's wrapper; collision
    // messages with a Collision seen from the receiver's side.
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

        [Test]
        public void EachSideOfACollisionSeesTheOtherPartyAndNormalsTowardsItself()
        {
            CollisionJournal.Entered.Clear();
            CollisionJournal.Receivers.Clear();
            GameObject floor = Make("floor", new Vector3(0, -0.5f, 0));
            floor.transform.localScale = new Vector3(10, 1, 10);
            Component floorBox = Box(floor);
            Engine.AddScriptComponent(floor, typeof(CollisionJournal));
            GameObject cube = Make("cube", new Vector3(0, 1, 0));
            Component cubeBox = Box(cube);
            Rigidbody body = cube.AddComponent<Rigidbody>();
            Engine.AddScriptComponent(cube, typeof(CollisionJournal));
            Step(50);

            int onCube = CollisionJournal.Receivers.IndexOf("cube");
            int onFloor = CollisionJournal.Receivers.IndexOf("floor");
            Assert.GreaterOrEqual(onCube, 0, "the cube's enter");
            Assert.GreaterOrEqual(onFloor, 0, "the floor's enter");
            Collision cubeSees = CollisionJournal.Entered[onCube];
            Collision floorSees = CollisionJournal.Entered[onFloor];
            Assert.AreSame(floorBox, cubeSees.collider, "the cube sees the floor");
            Assert.IsNull(cubeSees.rigidbody, "the floor has no body");
            Assert.AreSame(cubeBox, floorSees.collider);
            Assert.AreSame(body, floorSees.rigidbody, "the floor sees the cube's body");
            Assert.AreSame(floor, cubeSees.gameObject);
            Assert.AreSame(cube, floorSees.gameObject);
            Assert.Greater(cubeSees.contacts.Length, 0);
            Assert.AreEqual(cubeSees.contacts.Length, floorSees.contacts.Length);
            Assert.Greater(cubeSees.contacts[0].normal.y, 0.9f, "towards the cube");
            Assert.Less(floorSees.contacts[0].normal.y, -0.9f, "towards the floor");
            Assert.AreSame(cubeBox, cubeSees.contacts[0].thisCollider);
            Assert.AreSame(floorBox, cubeSees.contacts[0].otherCollider);
            Assert.AreEqual(-cubeSees.relativeVelocity.y, floorSees.relativeVelocity.y, 1e-6f, "each side's velocity of the other");
        }
    }
}
