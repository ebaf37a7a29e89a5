// Terrain mesh trees: the prototype's mesh scaled and bent per tree by the tree renderer's
// properties, squashed towards a camera-facing plane while it fades into its billboard, lit by
// the first of the terrain's tree lights over a fixed ambient. Its "BillboardShader" draws the
// same mesh into the imposter atlas.
Shader "Nature/Tree Soft Occlusion" {
    Properties {
        _Color ("Main Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "Queue" = "Geometry" "RenderType" = "TreeOpaque" }
        Pass {
            ZWrite On ZTest LEqual Cull Off
            @PROGRAMS@
        }
    }
    Dependency "BillboardShader" = "Hidden/Nature/Tree Soft Occlusion Rendertex"
    Fallback Off
}
