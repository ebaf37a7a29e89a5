using System.Runtime.CompilerServices;

// The suite checks which classes qualify as a project set-up without running the walk.
[assembly: InternalsVisibleTo("TolvarEngineDebugTests")]
