using System;
using System.Diagnostics;
using System.IO;
using System.Runtime.InteropServices;
using System.Text;
using System.Threading;

namespace DerudTesting
{
    // A program a test runs as a child process (a tool that checks the test's output, a child
    // the test kills on purpose), under a hang guard: past its deadline, counted from the start,
    // the child and every process it started are killed with SIGKILL and the wait throws
    // ChildDeadlineException naming the command, so a hung tool costs the suite minutes, not the
    // whole run. The child leads a session and process group of its own (started through
    // setsid, which execs the program in place: the process is the program), so a shell's or a
    // wrapper's children end with it. Its standard input is closed at once (a child that reads
    // it sees the end rather than waiting on the host's); its output and errors are read whole
    // on threads of their own, so a child that writes much never blocks on a full pipe.
    public sealed class ChildProcess : IDisposable
    {
        // Far above any tool run of the suites (each takes seconds).
        public const int DefaultDeadlineSeconds = 10 * 60;

        public readonly ProcessStartInfo StartInfo;
        public readonly string CommandLine;
        public int DeadlineSeconds = DefaultDeadlineSeconds;

        Process m_Process;
        Thread m_OutputReader, m_ErrorReader;
        readonly MemoryStream m_Output = new MemoryStream(), m_Errors = new MemoryStream();
        readonly Stopwatch m_Started = new Stopwatch();
        bool m_Ended;
        int m_ExitCode = -1;

        // `arguments` as for Process.Start: one string, split by the runtime. Change StartInfo
        // (working folder, environment) before Start.
        public ChildProcess(string program, string arguments)
        {
            CommandLine = program + (string.IsNullOrEmpty(arguments) ? string.Empty : " " + arguments);
            StartInfo = new ProcessStartInfo("setsid", "\"" + program + "\" " + (arguments ?? string.Empty))
            {
                UseShellExecute = false,
                RedirectStandardInput = true,
                RedirectStandardOutput = true,
                RedirectStandardError = true,
            };
        }

        // Runs the program to its end under the deadline.
        public static ChildProcess Run(string program, string arguments, int deadlineSeconds = DefaultDeadlineSeconds)
        {
            ChildProcess child = new ChildProcess(program, arguments) { DeadlineSeconds = deadlineSeconds };
            using (child.Start())
                child.WaitForExit();
            return child;
        }

        public ChildProcess Start()
        {
            m_Process = Process.Start(StartInfo);
            m_Started.Start();
            m_Process.StandardInput.Close();
            m_OutputReader = Reader(m_Process.StandardOutput.BaseStream, m_Output);
            m_ErrorReader = Reader(m_Process.StandardError.BaseStream, m_Errors);
            return this;
        }

        static Thread Reader(Stream from, MemoryStream into)
        {
            Thread reader = new Thread(() =>
            {
                byte[] buffer = new byte[65536];
                int n;
                try
                {
                    while ((n = from.Read(buffer, 0, buffer.Length)) > 0)
                        lock (into)
                            into.Write(buffer, 0, n);
                }
                catch (IOException)
                {
                }
                catch (ObjectDisposedException)
                {
                }
            });
            reader.IsBackground = true;
            reader.Start();
            return reader;
        }

        public bool HasExited { get { return m_Ended || m_Process.HasExited; } }
        public int Id { get { return m_Process.Id; } }

        // Waits for the child's end and the end of its output; past the deadline kills it and
        // throws. Answers the exit status, 128 + the signal's number when a signal ended it.
        public int WaitForExit()
        {
            long left = Math.Max(0, DeadlineSeconds * 1000L - m_Started.ElapsedMilliseconds);
            if (!m_Process.WaitForExit((int)Math.Min(int.MaxValue, left)))
            {
                Kill();
                throw new ChildDeadlineException(CommandLine + ": still running after " + DeadlineSeconds + " s, killed with its process group (SIGKILL)" + Tail());
            }
            EndReaders();
            return m_ExitCode;
        }

        // The output is whole once the child ended, unless a process outside its group still
        // holds the pipe: then what came so far.
        void EndReaders()
        {
            if (m_Ended)
                return;
            m_Ended = true;
            m_Process.WaitForExit();
            m_ExitCode = m_Process.ExitCode;
            foreach (Thread reader in new[] { m_OutputReader, m_ErrorReader })
                reader.Join(10000);
        }

        // SIGKILL to the child's process group and to the child, then the child is reaped.
        public void Kill()
        {
            if (m_Process == null || m_Ended)
                return;
            // The group may not exist yet (setsid not yet called): the child itself goes then, before
            // it could start anything.
            kill(-m_Process.Id, SigKill);
            kill(m_Process.Id, SigKill);
            EndReaders();
        }

        // Once the child ended (WaitForExit, Kill or Dispose).
        public int ExitCode { get { return m_ExitCode; } }
        public byte[] OutputBytes { get { lock (m_Output) return m_Output.ToArray(); } }
        public string Output { get { return Encoding.UTF8.GetString(OutputBytes); } }
        public string Errors { get { lock (m_Errors) return Encoding.UTF8.GetString(m_Errors.ToArray()); } }

        string Tail()
        {
            string errors = Errors;
            return errors.Length == 0 ? string.Empty : "; its errors:\n" + (errors.Length > 2000 ? errors.Substring(errors.Length - 2000) : errors);
        }

        // A child still running is killed.
        public void Dispose()
        {
            if (m_Process == null)
                return;
            if (!m_Ended && !m_Process.HasExited)
                Kill();
            else
                EndReaders();
            m_Process.Dispose();
        }

        const int SigKill = 9;

        [DllImport("libc.so.6", SetLastError = true)]
        static extern int kill(int pid, int signal);
    }

    public sealed class ChildDeadlineException : Exception
    {
        public ChildDeadlineException(string message) : base(message)
        {
        }
    }
}
