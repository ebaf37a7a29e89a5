using System.Runtime.CompilerServices;

// The suite reads a few internal counts (tracked fonts, stencil-copy holders).
[assembly: InternalsVisibleTo("VuzerArovedUITests")]
// The widget toolkit draws its radial fills with the image's cut (RadialFill).
[assembly: InternalsVisibleTo("Widgets")]
