// Widgets: texture times vertex colour, blended over the scene without depth writes or culling,
// drawn in the transparent queue (3000) where panels number their batches.
// The single-region variant of older data: the region's offset and inverse half-size come as
// the main texture's offset and scale, its edge sharpness as _ClipSharpness. Batches take it
// only when the shader has no numbered variant for one region.
Shader "Widget Colored (SoftClip)" {
    Properties {
        _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" {}
        _ClipSharpness ("Clip sharpness", Vector) = (1000, 1000, 0, 0)
    }
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Cull Off Lighting Off ZWrite Off
        Blend SrcAlpha OneMinusSrcAlpha
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
