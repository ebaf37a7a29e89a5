using System.Runtime.CompilerServices;

// The suite checks the table cipher against the class library's, and the save benchmarks time
// the class library's beside it.
[assembly: InternalsVisibleTo("OptimizedSerializationTests")]
[assembly: InternalsVisibleTo("TolvarSaveBenchmarks")]

// The save back end encrypts into and decrypts from byte arrays directly.
[assembly: InternalsVisibleTo("TolvarEngine.ProfileManager")]
