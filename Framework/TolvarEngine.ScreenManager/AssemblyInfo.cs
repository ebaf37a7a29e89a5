using System.Runtime.CompilerServices;

// The suite registers and removes records directly to check the layer rules on their own.
[assembly: InternalsVisibleTo("TolvarEngineScreenManagerTests")]
