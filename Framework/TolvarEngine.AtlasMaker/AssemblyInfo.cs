using System.Runtime.CompilerServices;

// The suite reads the cache's maps and the handles' counts; the player never does.
[assembly: InternalsVisibleTo("TolvarEngineAtlasMakerTests")]
[assembly: InternalsVisibleTo("TolvarAtlasMakerBenchmarks")]
