using System.Runtime.CompilerServices;

// The suite forgets the cached configuration and the caches between cases; the player never does.
[assembly: InternalsVisibleTo("TolvarEngineMultiSpriteTests")]
[assembly: InternalsVisibleTo("TolvarMultiSpriteBenchmarks")]
