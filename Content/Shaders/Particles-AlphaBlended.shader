// Particles: texture times vertex colour times tint, blended over the scene by alpha; both
// faces, no depth writes (particles are sorted, not depth-tested against each other).
Shader "Particles/Alpha Blended" {
    Properties {
        _Color ("Tint Color", Color) = (1, 1, 1, 1)
        _MainTex ("Particle Texture", 2D) = "white" {}
    }
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Cull Off Lighting Off ZWrite Off
        Blend SrcAlpha OneMinusSrcAlpha
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
