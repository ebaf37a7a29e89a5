using System.Runtime.CompilerServices;

// The suite reads and writes the save record through the record callbacks themselves.
[assembly: InternalsVisibleTo("TolvarEngineQualityManagerTests")]
