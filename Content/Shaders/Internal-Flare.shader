// Lens flare elements: added over the finished image, never hidden by depth (occlusion is the
// flare manager's raycast), both faces.
Shader "Hidden/Internal-Flare" {
    SubShader {
        Tags { "Queue" = "Overlay" "IgnoreProjector" = "True" "RenderType" = "Overlay" }
        Cull Off Lighting Off ZWrite Off ZTest Always
        Blend One One
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
