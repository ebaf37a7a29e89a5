using System.Runtime.CompilerServices;

// The suite reads the controller's pools and the scrollbar's ignore flag directly.
[assembly: InternalsVisibleTo("TolvarEngineVirtualScrollListTests")]
