using DerudTesting;

namespace AppExportTests
{
    // One run of an outside program, its output read whole; a run that does not end within the
    // child deadline fails the test with the command line.
    public sealed class ToolRun
    {
        public readonly int ExitCode;
        public readonly string Output;
        public readonly string Errors;

        public ToolRun(string program, string arguments)
        {
            ChildProcess run = ChildProcess.Run(program, arguments);
            ExitCode = run.ExitCode;
            Output = run.Output;
            Errors = run.Errors;
        }
    }
}
