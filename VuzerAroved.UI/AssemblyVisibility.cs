using System.Runtime.CompilerServices;

// The suite reads a few internal counts (tracked fonts, stencil-copy holders).
[assembly: InternalsVisibleTo("VuzerArovedUITests")]
