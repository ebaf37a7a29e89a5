// Dynamic-font text: the glyph's coverage is the texture's alpha, the colour the vertex
// colour's alone (the font texture holds no colour). Blended like every widget, queue 3000.
// This variant clips by the first 1 clip regions of the panel and its clipping ancestors.
Shader "Hidden/Widget Text 1" {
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
