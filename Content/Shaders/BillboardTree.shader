// Far terrain trees: camera-facing quads textured from the tree renderer's imposter atlas. Each
// vertex sits at its tree's root; the quad opens along the atlas camera's right axis and upwards
// by the corner offsets in the second texture coordinates. Cut out at half alpha.
Shader "Hidden/TerrainEngine/BillboardTree" {
    Properties {
        _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    }
    SubShader {
        Tags { "Queue" = "Geometry" "RenderType" = "TreeBillboard" }
        Pass {
            ZWrite On ZTest LEqual Cull Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
