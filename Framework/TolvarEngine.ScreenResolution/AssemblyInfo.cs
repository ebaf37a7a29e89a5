using System.Runtime.CompilerServices;

// The suite forgets the run's cached choice between cases; the player never does.
[assembly: InternalsVisibleTo("TolvarEngineScreenResolutionTests")]
