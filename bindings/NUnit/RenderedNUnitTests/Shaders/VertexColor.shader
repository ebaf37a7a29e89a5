// Vertex colour times _Color, drawn over anything: meshes drawn at once by the tests.
Shader "Test/VertexColor" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Pass {
            ZTest Always ZWrite Off Cull Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
