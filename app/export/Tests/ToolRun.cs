using System.Diagnostics;
using System.Text;
using System.Threading;
using NUnit.Framework;

namespace AppExportTests
{
    // One run of an outside program, its output read whole; a run that does not end within the
    // bound fails the test with the command line.
    public sealed class ToolRun
    {
        public readonly int ExitCode;
        public readonly string Output;
        public readonly string Errors;

        const int BoundMilliseconds = 120000;

        public ToolRun(string program, string arguments)
        {
            ProcessStartInfo start = new ProcessStartInfo(program, arguments)
            {
                UseShellExecute = false,
                RedirectStandardOutput = true,
                RedirectStandardError = true,
                StandardOutputEncoding = Encoding.UTF8,
                StandardErrorEncoding = Encoding.UTF8,
            };
            using (Process process = Process.Start(start))
            {
                string errors = null;
                Thread errorReader = new Thread(() => errors = process.StandardError.ReadToEnd());
                errorReader.Start();
                Output = process.StandardOutput.ReadToEnd();
                Assert.IsTrue(process.WaitForExit(BoundMilliseconds) && errorReader.Join(BoundMilliseconds), program + " " + arguments + " did not finish");
                ExitCode = process.ExitCode;
                Errors = errors;
            }
        }
    }
}
