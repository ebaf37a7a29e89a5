// Terrain details: grass meshes lit by the terrain's normal that sway, cut at _Cutoff and faded towards the view distance.
Shader "Hidden/TerrainEngine/Details/WavingDoublePass" {
    Properties {
        _WavingTint ("Fade Color", Color) = (0.7, 0.6, 0.5, 0)
        _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
        _WaveAndDistance ("Wave and distance", Vector) = (12, 3.6, 1, 1)
        _Cutoff ("Cutoff", Float) = 0.5
    }
    SubShader {
        Tags { "Queue" = "Geometry+200" "IgnoreProjector" = "True" "RenderType" = "Grass" }
        Pass {
            Name "FORWARD"
            Tags { "LightMode" = "ForwardBase" }
            ZWrite On ZTest LEqual Cull Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
