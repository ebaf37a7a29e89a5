// Engine sprites and textures: texture times vertex colour, blended over the scene without depth
// writes or culling, in the transparent queue (3000) where panels number their batches.
Shader "Widget Texture" {
    Properties {
        _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" {}
        _ClipRange0 ("Clip region 0", Vector) = (0, 0, 1, 1)
        _ClipArgs0 ("Clip arguments 0", Vector) = (1000, 1000, 0, 1)
        _ClipRange1 ("Clip region 1", Vector) = (0, 0, 1, 1)
        _ClipArgs1 ("Clip arguments 1", Vector) = (1000, 1000, 0, 1)
        _ClipRange2 ("Clip region 2", Vector) = (0, 0, 1, 1)
        _ClipArgs2 ("Clip arguments 2", Vector) = (1000, 1000, 0, 1)
        _ClipRange3 ("Clip region 3", Vector) = (0, 0, 1, 1)
        _ClipArgs3 ("Clip arguments 3", Vector) = (1000, 1000, 0, 1)
    }
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Cull Off Lighting Off ZWrite Off
        Blend SrcAlpha OneMinusSrcAlpha
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
