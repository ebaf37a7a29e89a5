// Light halos: a soft glow added over the scene, hidden by what stands in front of it, no depth
// writes.
Shader "Hidden/Internal-Halo" {
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Cull Off Lighting Off ZWrite Off
        Blend One One
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
