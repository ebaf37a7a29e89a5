using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Reflection;
using System.Runtime.CompilerServices;

namespace VuzerAroved.Internal
{
    // One frame of a captured script stack: what the class library's StackFrame with file
    // information gives (method, file name, line). Made once per code position and shared by every
    // capture that passes there, so it never changes.
    public sealed class ScriptStackFrame
    {
        readonly MethodBase method;
        readonly Type declaringType;
        readonly string fileName;
        readonly int lineNumber;

        // StackTraceUtility's line for the frame (with the project folder it was cut with).
        internal object engineLine;

        readonly bool shared;

        internal ScriptStackFrame(MethodBase method, string fileName, int lineNumber, bool shared)
        {
            this.method = method;
            declaringType = method.DeclaringType;
            this.fileName = fileName;
            this.lineNumber = lineNumber;
            this.shared = shared;
        }

        // Whether this is the one record of its code position, which every capture that passes
        // there gives (what is made from it may be kept with it). A frame of a capture that could
        // not tell positions apart (a dynamic method on the stack) is a record of its own.
        public bool IsShared { get { return shared; } }

        public MethodBase Method { get { return method; } }
        // The method's declaring type (null for a method made at run time).
        public Type DeclaringType { get { return declaringType; } }
        // Null where the method has no debug information, as the class library's frame.
        public string FileName { get { return fileName; } }
        // 0 where the method has no debug information.
        public int LineNumber { get { return lineNumber; } }
    }

    // The calling thread's script stack, innermost first, with the frames, methods, files and
    // lines of `new StackTrace(skipFrames, true)`, from one native walk of the stack. The class
    // library's trace walks the stack again from the top for every frame it records and decodes
    // each frame's line table every time; here a code position is resolved once.
    public static class ScriptStack
    {
        // The walk's own frames above the caller's: the internal call's wrapper and Capture.
        const int kOwnFrames = 2;
        const int kFirstCapacity = 64;

        struct Position : IEquatable<Position>
        {
            readonly IntPtr method;
            readonly int offset;

            public Position(IntPtr method, int offset)
            {
                this.method = method;
                this.offset = offset;
            }

            public bool Equals(Position other) { return method == other.method && offset == other.offset; }
            public override bool Equals(object other) { return other is Position && Equals((Position)other); }
            public override int GetHashCode() { return method.GetHashCode() * 397 ^ offset; }
        }

        // Any thread that logs captures.
        static readonly Dictionary<Position, ScriptStackFrame> s_Frames = new Dictionary<Position, ScriptStackFrame>();

        [ThreadStatic] static IntPtr[] t_Methods;
        [ThreadStatic] static int[] t_Offsets;

        // Fills frames (grown when too small) with the stack from skipFrames above the caller (0:
        // the caller's own frame first); returns how many there are.
        [MethodImpl(MethodImplOptions.NoInlining)]
        public static int Capture(int skipFrames, ref ScriptStackFrame[] frames)
        {
            if (skipFrames < 0)
                throw new ArgumentOutOfRangeException("skipFrames");
            IntPtr[] methods = t_Methods;
            int[] offsets = t_Offsets;
            if (methods == null)
            {
                methods = t_Methods = new IntPtr[kFirstCapacity];
                offsets = t_Offsets = new int[kFirstCapacity];
            }
            if (!s_Native)
                return CaptureFromClassLibrary(skipFrames + 1, ref frames);
            // Every walk is made from this method, so each sees the same frames below it.
            int count;
            bool dynamic;
            try
            {
                count = INTERNAL_Walk(skipFrames + kOwnFrames, methods, offsets, null, out dynamic);
            }
            catch (MissingMethodException)
            {
                // A plain runtime without the engine (a child process of a test) has no walk.
                s_Native = false;
                return CaptureFromClassLibrary(skipFrames + 1, ref frames);
            }
            while (count > methods.Length)
            {
                methods = t_Methods = new IntPtr[count * 2];
                offsets = t_Offsets = new int[count * 2];
                count = INTERNAL_Walk(skipFrames + kOwnFrames, methods, offsets, null, out dynamic);
            }
            // A dynamic method is freed once collected and a new one may take its place: the
            // runtime's method does not name it for good, and only the class library's trace
            // tells which it is (rare: code made at run time on the stack).
            if (dynamic)
                return CaptureFromClassLibrary(skipFrames + 1, ref frames);
            if (frames == null || frames.Length < count)
                frames = new ScriptStackFrame[Math.Max(count, 16)];

            int missing = 0;
            lock (s_Frames)
            {
                for (int i = 0; i < count; i++)
                {
                    ScriptStackFrame frame;
                    if (!s_Frames.TryGetValue(new Position(methods[i], offsets[i]), out frame))
                        missing++;
                    frames[i] = frame;
                }
            }
            if (missing == 0)
                return count;

            // A position met for the first time: its line comes from the method's debug
            // information, which a generic method over reference types finds only by IL offset,
            // and only the slower walk reads those.
            int[] ilOffsets = new int[methods.Length];
            // The stack below this method is the same for both walks; were it not, the lines
            // would be looked up by native offset alone.
            if (INTERNAL_Walk(skipFrames + kOwnFrames, methods, offsets, ilOffsets, out dynamic) != count)
            {
                for (int i = 0; i < count; i++)
                    ilOffsets[i] = -1;
            }
            for (int i = 0; i < count; i++)
            {
                if (frames[i] != null)
                    continue;
                MethodBase method = INTERNAL_FrameMethod(methods[i]);
                // The class library's trace ends at the first frame it cannot give a method for.
                if (method == null)
                    return i;
                int line;
                string file = INTERNAL_FrameFile(methods[i], offsets[i], ilOffsets[i], out line);
                ScriptStackFrame made = new ScriptStackFrame(method, file, line, true);
                frames[i] = made;
                Position position = new Position(methods[i], offsets[i]);
                lock (s_Frames)
                {
                    ScriptStackFrame earlier;
                    if (s_Frames.TryGetValue(position, out earlier))
                        made = earlier;
                    else
                        s_Frames.Add(position, made);
                }
                frames[i] = made;
            }
            return count;
        }

        static bool s_Native = true;

        // The class library's frames, each a record of its own.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static int CaptureFromClassLibrary(int skipFrames, ref ScriptStackFrame[] frames)
        {
            StackTrace trace = new StackTrace(skipFrames + 1, true);
            int count = trace.FrameCount;
            if (frames == null || frames.Length < count)
                frames = new ScriptStackFrame[Math.Max(count, 16)];
            for (int i = 0; i < count; i++)
            {
                StackFrame frame = trace.GetFrame(i);
                frames[i] = new ScriptStackFrame(frame.GetMethod(), frame.GetFileName(), frame.GetFileLineNumber(), false);
            }
            return count;
        }

        // The frames after `skip` (the wrapper of this call first): each one's runtime method and
        // native offset, and with ilOffsets its IL offset. Returns the number of frames, which may
        // be more than the arrays hold, and whether a dynamic method's frame is among them.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_Walk(int skip, IntPtr[] methods, int[] nativeOffsets, int[] ilOffsets, out bool sawDynamicMethod);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern MethodBase INTERNAL_FrameMethod(IntPtr method);

        // Null (line 0) where the method has no debug information.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string INTERNAL_FrameFile(IntPtr method, int nativeOffset, int ilOffset, out int line);
    }
}
