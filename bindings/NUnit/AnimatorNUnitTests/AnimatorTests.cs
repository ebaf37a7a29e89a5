using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Experimental.Director;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace AnimatorNUnitTests
{
    // Takes over the root's motion: the animator then leaves the transform alone.
    public class MoveReceiver : RezuZarozuzer
    {
        public int Moves;
        void OnAnimatorMove() { Moves++; }
    }

    // Reads the generic root where the motion takes it and, when asked, puts it elsewhere and
    // applies the built-in root motion from there.
    public class RootPlacer : RezuZarozuzer
    {
        public Vector3 Seen;
        public bool Place;
        public Vector3 PlaceAt;
        void OnAnimatorMove()
        {
            Animator animator = GetComponent<Animator>();
            Seen = animator.rootPosition;
            if (!Place)
                return;
            animator.rootPosition = PlaceAt;
            animator.ApplyBuiltinRootMotion();
        }
    }

    // The Animator as script code drives it: names hashed, states played by name and by hash,
    // triggers, updates by hand, and the neutral answers without a controller.
    [TestFixture]
    public class AnimatorTests
    {
        GameObject m_Object;
        Animator m_Animator;

        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
            m_Object = new GameObject("Button");
            m_Animator = m_Object.AddComponent<Animator>();
        }

        [TearDown]
        public void End()
        {
            if (m_Object != null)
                Object.DestroyImmediate(m_Object);
        }

        void GiveButtonController()
        {
            m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController(
                "Button", new[] { "Normal", "Pressed" }, new[] { TestClips.Ramp("Normal", 0f, 0f, 1f), TestClips.Ramp("Pressed", 1f, 2f, 0.5f) });
        }

        // Clips made by script come to the animator as content stores them: a controller's clips
        // with the muscle clips they play through, looping where their states loop, and a clip
        // built for a script playable looping as asked; until then a clip has none.
        [Test]
        public void HandedClipsComeCompiledAsContentIs()
        {
            AnimationClip normal = TestClips.Ramp("Normal", 0f, 0f, 1f);
            AnimationClip pressed = TestClips.Ramp("Pressed", 1f, 2f, 0.5f);
            NAssert.IsFalse(normal.isLooping);
            NAssert.AreEqual(0f, normal.averageDuration, "no muscle clip yet");
            NAssert.IsNotNull(Engine.MakeAnimatorController("Button", new[] { "Normal", "Pressed" }, new[] { normal, pressed }));
            var cases = new[]
            {
                new { clip = normal, looping = true, duration = 1f },
                new { clip = pressed, looping = false, duration = 0.5f },
                new { clip = TestClips.Stored(TestClips.Ramp("Leaf", 0f, 1f, 2f), true), looping = true, duration = 2f },
                new { clip = TestClips.Stored(TestClips.Ramp("Once", 0f, 1f, 0.25f)), looping = false, duration = 0.25f },
            };
            foreach (var c in cases)
            {
                NAssert.AreEqual(c.looping, c.clip.isLooping, c.clip.name);
                NAssert.AreEqual(c.duration, c.clip.averageDuration, 1e-6f, c.clip.name);
            }
            Engine.BeginLogCapture();
            NAssert.IsFalse(Engine.BuildMuscleClip(new AnimationClip(), false, false), "a clip without curves is refused");
            Engine.EndLogCapture();
            NAssert.AreEqual(1, Engine.LogEntryCount());
        }

        // A generic root moved by its clip: gravityWeight is the clip's "GravityWeight" curve at the
        // time played, and 1 (all the vertical motion left to the simulation) without one.
        [Test]
        public void AGenericRootsGravityWeightFollowsItsClipsCurve()
        {
            AnimationClip fall = TestClips.Ramp("Fall", 0f, 1f, 1f);
            fall.legacy = true;
            fall.SetCurve("", typeof(Animator), "GravityWeight", AnimationCurve.Linear(0f, 0f, 1f, 1f));
            fall.legacy = false;
            foreach (AnimationClip clip in new[] { fall, TestClips.Ramp("Slide", 0f, 1f, 1f) })
            {
                m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController(clip.name, new[] { clip.name }, new[] { clip });
                m_Animator.Update(0f);
                m_Animator.Update(0.25f);
                NAssert.AreEqual(clip == fall ? 0.25f : 1f, m_Animator.gravityWeight, 1e-5f, clip.name);
            }
        }

        [Test]
        public void StringToHashIsTheSignedStandardCrc32()
        {
            NAssert.AreEqual(unchecked((int)0xCBF43926u), Animator.StringToHash("123456789"));
            NAssert.AreEqual(0, Animator.StringToHash(""));
            NAssert.AreEqual(0, Animator.StringToHash(null));
            NAssert.Less(Animator.StringToHash("Pressed") ^ 0, int.MaxValue);
            NAssert.AreEqual(Animator.StringToHash("Normal"), Animator.StringToHash("Normal"));
        }

        [Test]
        public void WithoutControllerEverythingAnswersNeutrally()
        {
            m_Animator.SetTrigger("Pressed");
            m_Animator.SetFloat("Speed", 2f);
            NAssert.AreEqual(0f, m_Animator.GetFloat("Speed"));
            NAssert.IsFalse(m_Animator.GetBool("Pressed"));
            NAssert.AreEqual(0, m_Animator.layerCount);
            NAssert.AreEqual(-1f, m_Animator.GetLayerWeight(0));
            NAssert.AreEqual(0, m_Animator.GetCurrentAnimatorStateInfo(0).shortNameHash);
            NAssert.AreEqual(0, m_Animator.GetCurrentAnimatorClipInfo(0).Length);
            m_Animator.Play("Pressed");
            m_Animator.Update(0.5f);
            NAssert.IsNull(m_Animator.runtimeAnimatorController);
            NAssert.AreEqual("", m_Animator.ResolveHash(1));
        }

        [Test]
        public void PlayByNameStartsTheStateAndUpdateWritesThePose()
        {
            GiveButtonController();
            m_Animator.Update(0f);
            NAssert.AreEqual(Animator.StringToHash("Normal"), m_Animator.GetCurrentAnimatorStateInfo(0).shortNameHash);
            m_Animator.Play("Pressed", 0, 0.5f);
            m_Animator.Update(0f);
            AnimatorStateInfo info = m_Animator.GetCurrentAnimatorStateInfo(0);
            NAssert.AreEqual(Animator.StringToHash("Pressed"), info.shortNameHash);
            NAssert.AreEqual(0.5f, info.normalizedTime, 1e-5f);
            NAssert.AreEqual(0.5f, info.length, 1e-5f);
            NAssert.AreEqual(1.5f, m_Object.transform.localPosition.x, 1e-4f);
            NAssert.IsTrue(info.IsName("Pressed"));
            NAssert.IsTrue(info.IsName("Base Layer.Pressed"), "the full path names it too");
            NAssert.IsFalse(info.IsName("Normal"));
            NAssert.IsFalse(info.IsTag("Pressed"));
            AnimatorClipInfo[] clips = m_Animator.GetCurrentAnimatorClipInfo(0);
            NAssert.AreEqual(1, clips.Length);
            NAssert.AreEqual("Pressed", clips[0].clip.name);
        }

        // The short form fills layer -1 and negative infinity: a state already playing goes on.
        [Test]
        public void PlayingTheCurrentStateByNameLeavesItsTime()
        {
            GiveButtonController();
            m_Animator.Update(0f);
            m_Animator.Play("Pressed");
            m_Animator.Update(0.25f);
            float before = m_Animator.GetCurrentAnimatorStateInfo(0).normalizedTime;
            m_Animator.Play("Pressed");
            m_Animator.Update(0f);
            NAssert.AreEqual(before, m_Animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1e-6f);
            m_Animator.Play(Animator.StringToHash("Pressed"), -1, float.NegativeInfinity);
            m_Animator.Update(0f);
            NAssert.AreEqual(before, m_Animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1e-6f);
        }

        [Test]
        public void ATriggerIsConsumedByItsTransition()
        {
            GiveButtonController();
            m_Animator.Update(0f);
            m_Animator.SetTrigger("Pressed");
            NAssert.IsTrue(m_Animator.GetBool("Pressed"));
            m_Animator.Update(0.1f);
            NAssert.AreEqual(Animator.StringToHash("Pressed"), m_Animator.GetCurrentAnimatorStateInfo(0).shortNameHash);
            NAssert.IsFalse(m_Animator.GetBool("Pressed"));
            m_Animator.SetTrigger(Animator.StringToHash("Pressed"));
            m_Animator.ResetTrigger("Pressed");
            NAssert.IsFalse(m_Animator.GetBool(Animator.StringToHash("Pressed")));
        }

        // A generic animator keeps the mass-centre switch with its evaluation data, as a humanoid
        // does: nothing before there is any, and a fresh false when it is built anew.
        [Test]
        public void AGenericAnimatorKeepsTheMassCentreSwitchWhileItHasEvaluationData()
        {
            m_Animator.layersAffectMassCenter = true;
            NAssert.IsFalse(m_Animator.layersAffectMassCenter, "no evaluation data without a controller");
            GiveButtonController();
            m_Animator.Update(0f);
            NAssert.IsFalse(m_Animator.layersAffectMassCenter);
            m_Animator.layersAffectMassCenter = true;
            NAssert.IsTrue(m_Animator.layersAffectMassCenter);
            m_Animator.Update(0.1f);
            NAssert.IsTrue(m_Animator.layersAffectMassCenter, "kept across updates");
            m_Animator.layersAffectMassCenter = false;
            NAssert.IsFalse(m_Animator.layersAffectMassCenter);
            m_Animator.layersAffectMassCenter = true;
            m_Animator.runtimeAnimatorController = null;
            NAssert.IsFalse(m_Animator.layersAffectMassCenter, "gone with the evaluation data");
            GiveButtonController();
            m_Animator.Update(0f);
            NAssert.IsFalse(m_Animator.layersAffectMassCenter, "built anew");
        }

        // Null is a controller like any other: the animator answers neutrally again.
        [Test]
        public void ClearingTheControllerLeavesNoParametersOrLayers()
        {
            GiveButtonController();
            m_Animator.Update(0f);
            NAssert.AreEqual(1, m_Animator.layerCount);
            m_Animator.runtimeAnimatorController = null;
            NAssert.IsNull(m_Animator.runtimeAnimatorController);
            NAssert.AreEqual(0, m_Animator.layerCount);
            m_Animator.SetTrigger("Pressed");
            NAssert.IsFalse(m_Animator.GetBool("Pressed"));
            m_Animator.Update(0.1f);
            NAssert.AreEqual(0, m_Animator.GetCurrentAnimatorStateInfo(0).shortNameHash);
        }

        [Test]
        public void ParametersListTheControllersInOrder()
        {
            NAssert.AreEqual(0, m_Animator.parameters.Length);
            NAssert.Throws<IndexOutOfRangeException>(() => m_Animator.GetParameter(0));
            GiveButtonController();
            AnimatorControllerParameter[] list = m_Animator.parameters;
            NAssert.AreEqual(1, list.Length);
            NAssert.AreEqual(1, m_Animator.parameterCount);
            NAssert.AreEqual("Pressed", list[0].name);
            NAssert.AreEqual(Animator.StringToHash("Pressed"), list[0].nameHash);
            NAssert.AreEqual(AnimatorControllerParameterType.Trigger, list[0].type);
            NAssert.IsFalse(list[0].defaultBool);
            NAssert.AreNotSame(list, m_Animator.parameters, "a new array on every read");
            NAssert.AreEqual(list[0], m_Animator.GetParameter(0));
            NAssert.Throws<IndexOutOfRangeException>(() => m_Animator.GetParameter(1));
            NAssert.Throws<IndexOutOfRangeException>(() => m_Animator.GetParameter(-1));
        }

        [Test]
        public void SettingsRoundTripAndSpeedBelowZeroStops()
        {
            m_Animator.updateMode = AnimatorUpdateMode.UnscaledTime;
            NAssert.AreEqual(AnimatorUpdateMode.UnscaledTime, m_Animator.updateMode);
#pragma warning disable 618
            m_Animator.animatePhysics = true;
            NAssert.AreEqual(AnimatorUpdateMode.AnimatePhysics, m_Animator.updateMode);
#pragma warning restore 618
            m_Animator.speed = -1f;
            NAssert.AreEqual(0f, m_Animator.speed);
            m_Animator.applyRootMotion = true;
            NAssert.IsTrue(m_Animator.applyRootMotion);
            NAssert.IsTrue(m_Animator.hasTransformHierarchy);
            NAssert.AreEqual(AnimatorRecorderMode.Offline, m_Animator.recorderMode);
        }

        [Test]
        public void AnOnAnimatorMoveReceiverStopsTheBuiltInRootMotion()
        {
            m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController(
                "Walk", new[] { "Walk" }, new[] { TestClips.Ramp("Walk", 0f, 1f, 1f) });
            m_Animator.applyRootMotion = true;
            m_Animator.Update(0f);
            m_Animator.Update(0.5f);
            NAssert.AreEqual(0.5f, m_Object.transform.localPosition.x, 1e-4f, "without a receiver the animator moves the root");
            NAssert.AreEqual(0.5f, m_Animator.deltaPosition.x, 1e-4f);

            Engine.EnsureScriptAsset(typeof(MoveReceiver));
            MoveReceiver receiver = (MoveReceiver)Engine.AddScriptComponent(m_Object, typeof(MoveReceiver));
            m_Animator.Update(0.25f);
            NAssert.AreEqual(1, receiver.Moves);
            NAssert.AreEqual(0.5f, m_Object.transform.localPosition.x, 1e-4f, "the receiver took over");
        }

        // A generic root: outside "OnAnimatorMove" rootPosition is where the transform stands;
        // inside, where this evaluation's motion takes it (x 3 + 0.25 after a quarter second of
        // a walk of one unit a second); set there, the built-in root motion puts the object at the
        // set place. Set between evaluations, the next one starts from it.
        [Test]
        public void AGenericRootPositionIsWhereTheMotionTakesTheRoot()
        {
            m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController(
                "Walk", new[] { "Walk" }, new[] { TestClips.Ramp("Walk", 0f, 1f, 1f) });
            m_Animator.applyRootMotion = true;
            m_Animator.Update(0f);
            m_Object.transform.position = new Vector3(3f, 1f, 0f);
            NAssert.AreEqual(3f, m_Animator.rootPosition.x, 1e-5f);
            NAssert.AreEqual(1f, m_Animator.rootPosition.y, 1e-5f);
            NAssert.AreEqual(Quaternion.identity, m_Animator.rootRotation);

            Engine.EnsureScriptAsset(typeof(RootPlacer));
            RootPlacer placer = (RootPlacer)Engine.AddScriptComponent(m_Object, typeof(RootPlacer));
            m_Animator.Update(0.25f);
            NAssert.AreEqual(3.25f, placer.Seen.x, 1e-4f, "inside the callback: moved by the motion");
            NAssert.AreEqual(3f, m_Object.transform.position.x, 1e-4f, "the receiver did not apply it");

            placer.Place = true;
            placer.PlaceAt = new Vector3(-2f, 0f, 5f);
            m_Animator.Update(0.25f);
            NAssert.AreEqual(new Vector3(-2f, 0f, 5f), m_Object.transform.position);
            NAssert.AreEqual(new Vector3(-2f, 0f, 5f), m_Animator.rootPosition);

            placer.Place = false;
            m_Animator.rootPosition = new Vector3(10f, 0f, 0f);
            NAssert.AreEqual(10f, m_Animator.rootPosition.x, 1e-5f);
            m_Animator.Update(0.25f);
            NAssert.AreEqual(10.25f, placer.Seen.x, 1e-4f, "the evaluation started from the placed root");
        }

        // The root a script placed stays placed only until the transform itself moves: a move of
        // the object, or of its parent, puts the root where the transform then stands, and the
        // next evaluation starts from there.
        [Test]
        public void AMovedTransformTakesTheRootAlongAfterAScriptPlacedIt()
        {
            m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController(
                "Walk", new[] { "Walk" }, new[] { TestClips.Ramp("Walk", 0f, 1f, 1f) });
            m_Animator.applyRootMotion = true;
            m_Animator.Update(0f);
            Engine.EnsureScriptAsset(typeof(RootPlacer));
            RootPlacer placer = (RootPlacer)Engine.AddScriptComponent(m_Object, typeof(RootPlacer));

            m_Animator.rootPosition = new Vector3(10f, 0f, 0f);
            m_Animator.rootRotation = Quaternion.Euler(0f, 90f, 0f);
            m_Object.transform.position = new Vector3(4f, 0f, 1f);
            NAssert.AreEqual(new Vector3(4f, 0f, 1f), m_Animator.rootPosition);
            NAssert.AreEqual(0f, Quaternion.Angle(Quaternion.Euler(0f, 90f, 0f), m_Animator.rootRotation), 0.01f,
                             "the rotation did not change: it stays as placed");
            m_Animator.Update(0.25f);
            // The clip's motion steps the root along the heading it was placed at: a quarter turn
            // about y takes the walk's +x to -z.
            NAssert.AreEqual(4f, placer.Seen.x, 1e-4f, "the evaluation started where the transform was moved to");
            NAssert.AreEqual(0.75f, placer.Seen.z, 1e-4f, "and walked on as the root was turned");

            GameObject parent = new GameObject("Parent");
            try
            {
                m_Object.transform.parent = parent.transform;
                m_Animator.rootPosition = new Vector3(-8f, 0f, 0f);
                parent.transform.position = new Vector3(0f, 2f, 0f);
                NAssert.AreEqual(new Vector3(4f, 2f, 1f), m_Animator.rootPosition, "the parent's move carried the root along");
            }
            finally
            {
                Object.DestroyImmediate(parent);
            }
        }

        // A kinematic body takes the motion itself; a dynamic one gets it as a velocity, so the
        // animator leaves the transform to the simulation.
        [Test]
        public void ARigidBodyTakesTheBuiltInRootMotion()
        {
            Engine.EnsurePhysicsManager();
            Rigidbody body = m_Object.AddComponent<Rigidbody>();
            body.useGravity = false;
            m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController(
                "Walk", new[] { "Walk" }, new[] { TestClips.Ramp("Walk", 0f, 1f, 1f) });
            m_Animator.applyRootMotion = true;
            m_Animator.Update(0f);
            m_Animator.Update(0.5f);
            NAssert.AreEqual(0f, m_Object.transform.localPosition.x, 1e-5f, "the body, not the animator, moves the object");
            NAssert.AreEqual(0.5f, m_Animator.deltaPosition.x, 1e-4f);
            body.isKinematic = true;
            m_Animator.Update(0.25f);
            NAssert.AreEqual(0.25f, body.position.x, 1e-4f, "a kinematic body is moved by the motion");
        }

        // A root nothing moves (its clip animates a child) still hands a dynamic body its move of
        // nothing each update: the body stops instead of drifting on at the speed it had.
        [Test]
        public void ADynamicBodyOfARootThatDoesNotMoveStops()
        {
            Engine.EnsurePhysicsManager();
            GameObject arm = new GameObject("Arm");
            arm.transform.SetParent(m_Object.transform, false);
            Rigidbody body = m_Object.AddComponent<Rigidbody>();
            body.useGravity = false;
            AnimationClip wave = new AnimationClip();
            wave.name = "Wave";
            wave.legacy = true;
            wave.SetCurve("Arm", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0f, 0f, 1f, 1f));
            wave.legacy = false;
            m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController("Wave", new[] { "Wave" }, new[] { wave });
            m_Animator.applyRootMotion = true;
            m_Animator.Update(0f);
            body.velocity = new Vector3(3f, 0f, 2f);
            m_Animator.Update(0.25f);
            NAssert.AreEqual(0.25f, arm.transform.localPosition.x, 1e-4f, "the clip played");
            NAssert.AreEqual(Vector3.zero, m_Animator.deltaPosition);
            NAssert.AreEqual(0f, body.velocity.x, 1e-5f, "the body took the move of nothing");
            NAssert.AreEqual(0f, body.velocity.z, 1e-5f);
        }

        // A root its clip only poses (stored kept in the pose: no motion) moves nothing, so it
        // asks the simulation for no gravity, applied or not (applied, the root stays put).
        [Test]
        public void ARootItsClipOnlyPosesAsksForNoGravity()
        {
            foreach (bool applied in new[] { true, false })
            {
                AnimationClipPlayable played = new AnimationClipPlayable(TestClips.Stored(TestClips.Ramp("Pose", 0f, 1f, 1f), true, true));
                m_Animator.applyRootMotion = applied;
                m_Animator.Play(played);
                m_Animator.Update(0f);
                m_Animator.Update(0.25f);
                NAssert.AreEqual(applied ? 0f : 0.25f, m_Object.transform.localPosition.x, 1e-4f, "root motion keeps the root, else the clip poses it");
                NAssert.AreEqual(0f, m_Animator.gravityWeight, applied ? "applied" : "posed");
                played.Dispose();
            }
        }

        // Below a parent scaled by two, a walk of one unit a second along its own x moves the root
        // as its curves do, two units a second in the world: the transform when the animator moves
        // it, and a kinematic body likewise.
        [Test]
        public void BelowAScaledParentTheRootMovesAsItsCurvesDo()
        {
            Engine.EnsurePhysicsManager();
            GameObject ground = new GameObject("Ground");
            try
            {
                ground.transform.localScale = new Vector3(2f, 2f, 2f);
                m_Object.transform.SetParent(ground.transform, false);
                m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController(
                    "Walk", new[] { "Walk" }, new[] { TestClips.Ramp("Walk", 0f, 1f, 1f) });
                m_Animator.applyRootMotion = true;
                m_Animator.Update(0f);
                m_Animator.Update(0.25f);
                NAssert.AreEqual(0.25f, m_Object.transform.localPosition.x, 1e-4f, "the transform moves as its curves do");
                NAssert.AreEqual(0.5f, m_Object.transform.position.x, 1e-4f);

                Rigidbody body = m_Object.AddComponent<Rigidbody>();
                body.useGravity = false;
                body.isKinematic = true;
                float before = body.position.x;
                m_Animator.Update(0.25f);
                NAssert.AreEqual(before + 0.5f, body.position.x, 1e-4f, "a kinematic body is moved as far");
            }
            finally
            {
                m_Object.transform.SetParent(null, false);
                Object.DestroyImmediate(ground);
            }
        }

        [Test]
        public void ADestroyedAnimatorRaisesNullReference()
        {
            Object.DestroyImmediate(m_Animator);
            NAssert.Throws<NullReferenceException>(() => m_Animator.SetTrigger("Pressed"));
            NAssert.Throws<NullReferenceException>(() => m_Animator.Update(0f));
            NAssert.Throws<NullReferenceException>(() => { int unused = m_Animator.layerCount; });
#pragma warning disable 618
            NAssert.Throws<NullReferenceException>(() => m_Animator.animatePhysics = true);
#pragma warning restore 618
        }
    }
}
