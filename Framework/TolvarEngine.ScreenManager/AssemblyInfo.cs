using System.Runtime.CompilerServices;

// The suite registers and removes records directly to check the layer rules on their own; the
// benchmarks register their screens the same way.
[assembly: InternalsVisibleTo("TolvarEngineScreenManagerTests")]
[assembly: InternalsVisibleTo("TolvarScreenManagerBenchmarks")]
