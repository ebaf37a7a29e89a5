using System;
using System.Threading;
using VuzerAroved;

namespace TolvarEngine.MovieClip
{
    // The frame update: the arithmetic on the arrays is split by id range between the main
    // thread and processorCount - 1 workers; everything touching engine objects or user
    // handlers runs on the main thread after the parallel phase.
    public partial class MovieClipSystem
    {
        public const string DefaultShaderSet = "Default";

        // Test seam: the number of workers; -1 takes processorCount - 1.
        public static int workerCountOverride = -1;

        Thread[] threads = new Thread[0];
        AutoResetEvent[] startSignals = new AutoResetEvent[0];
        AutoResetEvent[] doneSignals = new AutoResetEvent[0];
        // A worker's failure, handed to the main thread to log; the worker keeps looping.
        Exception[] workerFailures = new Exception[0];
        FrameEvents[] frameEventQueues = new FrameEvents[1];
        InternalFrameEvents[] internalEventQueues = new InternalFrameEvents[1];

        int threadsRunning, updating, ticking;
        bool started;
        Action<int> updateAnimationsAction;

        [ThreadStatic] static int workerIndex;
        [ThreadStatic] static SlotComparer slotCompare;

        static bool ReadFlag(ref int field) { return Volatile.Read(ref field) != 0; }
        static void WriteFlag(ref int field, bool value) { Volatile.Write(ref field, value ? 1 : 0); Thread.MemoryBarrier(); }

        public bool ThreadsRunning { get { return ReadFlag(ref threadsRunning); } }
        public bool Updating { get { return ReadFlag(ref updating); } }
        public bool Ticking { get { return ReadFlag(ref ticking); } }
        public int WorkerCount { get { return threads.Length; } }

        void Start() { Setup(); }

        // Start's work; runs once. Tests call it directly after setting the worker count.
        public void Setup()
        {
            if (started)
                return;
            started = true;
            InitShaders(DefaultShaderSet, true);
            InitThread();
            int n = workerCountOverride >= 0 ? workerCountOverride : SystemInfo.processorCount - 1;
            bool threaded = n >= 1 && useThreads && (workerCountOverride >= 0 || Playing);
            if (threaded)
            {
                WriteFlag(ref threadsRunning, true);
                threads = new Thread[n];
                startSignals = new AutoResetEvent[n];
                doneSignals = new AutoResetEvent[n];
                workerFailures = new Exception[n];
                frameEventQueues = new FrameEvents[n + 1];
                internalEventQueues = new InternalFrameEvents[n + 1];
                workerIndex = n;
                for (int i = 0; i < n; i++)
                {
                    startSignals[i] = new AutoResetEvent(false);
                    doneSignals[i] = new AutoResetEvent(false);
                    threads[i] = new Thread(ThreadStart);
                    threads[i].IsBackground = true;
                    threads[i].Start(i);
                }
            }
            else
            {
                Init();
            }
            updateAnimationsAction = UpdateAnimations;
        }

        public void Init()
        {
            workerIndex = 0;
            threads = new Thread[0];
            startSignals = new AutoResetEvent[0];
            doneSignals = new AutoResetEvent[0];
            workerFailures = new Exception[0];
            frameEventQueues = new FrameEvents[1];
            internalEventQueues = new InternalFrameEvents[1];
            updateAnimationsAction = UpdateAnimations;
        }

        public static void InitThread() { slotCompare = new SlotComparer(); }

        void LateUpdate() { FrameUpdate(Time.deltaTime); }

        // One frame; LateUpdate passes the engine frame time.
        public void FrameUpdate(float frameTime)
        {
            if (updateAnimationsAction == null)
                Setup();
            workerIndex = threads.Length;
            deltaTime = frameTime * timeScale;
            WriteFlag(ref updating, true);
            WriteFlag(ref ticking, true);
            Tick(updateAnimationsAction);
            WriteFlag(ref ticking, false);
            TriggerInternalEvents();
            WriteFlag(ref updating, false);
            UpdateSync();
            UploadMeshes();
            TriggerEvents();
        }

        // A failure in any range is logged on the main thread after the phase and the frame
        // goes on: an exception escaping a worker would end the process.
        public void Tick(Action<int> action)
        {
            if (!ThreadsRunning)
            {
                RunRange(action, 0);
                return;
            }
            int n = threads.Length;
            for (int i = 0; i < n; i++)
                startSignals[i].Set();
            RunRange(action, n);
            // One wait per worker: a wait on all handles at once refuses more than 64 of them,
            // and a machine may have more workers than that.
            for (int i = 0; i < n; i++)
                doneSignals[i].WaitOne();
            for (int i = 0; i < n; i++)
            {
                if (workerFailures[i] != null)
                {
                    LogFailure(i, workerFailures[i]);
                    workerFailures[i] = null;
                }
            }
        }

        public int failuresLogged { get; private set; }

        void RunRange(Action<int> action, int index)
        {
            try
            {
                action(index);
            }
            catch (Exception e)
            {
                LogFailure(index, e);
            }
        }

        void LogFailure(int range, Exception e)
        {
            failuresLogged++;
            VuzerAroved.Debug.LogError(string.Format("The skeleton update of range {0} failed: {1}", range, e));
        }

        public void GetWorkerRange(int worker, out int start, out int end)
        {
            int c = skeletonCount, n = threads.Length;
            int per = c / (n + 1);
            start = worker * per;
            end = start + per;
            if (worker == n && end < c)
                end = c;
        }

        public void UpdateAnimations(int worker)
        {
            int start, end;
            GetWorkerRange(worker, out start, out end);
            for (int id = start; id < end; id++)
                if (activeBits[id] && (flags[id] & SkeletonFlag.Playing) != 0)
                    UpdateAnimation((ushort)id, deltaTime);
            for (int id = start; id < end; id++)
                if (activeBits[id] && (flags[id] & SkeletonFlag.Playing) != 0)
                    UpdateBones((ushort)id);
            for (int id = start; id < end; id++)
                if (activeBits[id] && (flags[id] & SkeletonFlag.ReorderSlots) != 0)
                    ReorderSlots((ushort)id);
        }

        public void UpdateAnimation(ushort id, float dt)
        {
            SkeletonAnim.Update(ref states[id], id, animFrames[id], timelines[id], joints[id], boneFlags[id], dt,
                                ref flags[id], this);
            byte action = pendingActions[id];
            if (action != NoAction)
            {
                pendingActions[id] = NoAction;
                GotoAndPlay(id, action, -1, -1, -1);
            }
        }

        public void UpdateAnimation(ushort id) { UpdateAnimation(id, deltaTime); }

        public void UpdateBones(ushort id)
        {
            Bone[] b = bones[id];
            Joint[] j = joints[id];
            Slot[] s = slots[id];
            BoneFlag[] f = boneFlags[id];
            for (int i = 0; i < b.Length; i++)
                Bone.Update(ref b[i], b, ref j[i], ref s[i], f[i]);
        }

        // A stable insertion sort by draw-order key: equal keys keep their order, so every
        // worker count gives the same order.
        public void ReorderSlots(ushort id)
        {
            flags[id] &= ~SkeletonFlag.ReorderSlots;
            if (slotCompare == null)
                InitThread();
            slotCompare.slots = slots[id];
            ushort[] o = order[id];
            for (int i = 1; i < o.Length; i++)
            {
                ushort item = o[i];
                int j = i - 1;
                while (j >= 0 && slotCompare.Compare(item, o[j]) < 0)
                {
                    o[j + 1] = o[j];
                    j--;
                }
                o[j + 1] = item;
            }
            slotCompare.slots = null;
        }

        void ThreadStart(object argument)
        {
            InitThread();
            int index = (int)argument;
            workerIndex = index;
            while (ThreadTick(UpdateAnimations, index)) { }
        }

        bool ThreadTick(Action<int> action, int index)
        {
            startSignals[index].WaitOne();
            if (!ThreadsRunning)
                return false;
            try
            {
                action(index);
            }
            catch (Exception e)
            {
                workerFailures[index] = e;
            }
            finally
            {
                doneSignals[index].Set();
            }
            return true;
        }

        public void PreviewUpdate(float dt)
        {
            if (slotCompare == null)
                InitThread();
            deltaTime = dt * timeScale;
            WriteFlag(ref updating, true);
            UpdateAnimations(0);
            WriteFlag(ref updating, false);
            TriggerInternalEvents();
            UpdateSync();
            UploadMeshes();
        }

        public void ResetDeltaTime() { deltaTime = 0; }

        // Joins every worker; safe to call twice.
        public void StopWorkers()
        {
            if (!ThreadsRunning)
                return;
            WriteFlag(ref threadsRunning, false);
            for (int i = 0; i < threads.Length; i++)
            {
                startSignals[i].Set();
                threads[i].Join();
            }
            for (int i = 0; i < threads.Length; i++)
            {
                startSignals[i].Close();
                doneSignals[i].Close();
            }
            threads = new Thread[0];
            startSignals = new AutoResetEvent[0];
            doneSignals = new AutoResetEvent[0];
        }

        protected override void OnDestroy()
        {
            StopWorkers();
            ClearRegistry();
            base.OnDestroy();
        }
    }
}
