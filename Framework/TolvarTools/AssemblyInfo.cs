using System.Runtime.CompilerServices;

// The suite reaches the walk's entry-pairing step with hand-made type and error lists.
[assembly: InternalsVisibleTo("TolvarToolsTests")]

// The framework's benchmarks measure device discovery into fresh slots.
[assembly: InternalsVisibleTo("TolvarFrameworkBenchmarks")]
