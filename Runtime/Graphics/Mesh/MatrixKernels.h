#pragma once

// 4x4 matrix kernels over raw column-major float[16] (a Matrix4x4f's storage): columns c0..c3,
// c3 holding the translation. Each comes as an SSE2 kernel and a scalar reference that computes
// every element with the same operation order, so the two agree bit for bit; callers on x86-64
// use the SSE2 forms (SSE2 is the baseline), tests and benchmarks compare against the scalar.
//
// All are pure functions: no state, no allocation, callable from any thread. No alignment is
// required of any pointer.
//
// The array kernels take a count; a count below 1 does nothing (a loop that always ran once
// would write an element nobody asked for).

// destination = source (16 floats).
void CopyMatrix_SSE2(const float* source, float* destination);
void CopyMatrix_Scalar(const float* source, float* destination);

// destination = transpose(source); source and destination may be the same matrix.
void TransposeMatrix4x4_SSE2(const float* source, float* destination);
void TransposeMatrix4x4_Scalar(const float* source, float* destination);

// out = a x b (b applies first); out may equal a or b.
void MultiplyMatrices4x4_SSE2(const float* a, const float* b, float* out);
void MultiplyMatrices4x4_Scalar(const float* a, const float* b, float* out);

// out[i] = a[i] x b[i] for i < count; each array holds count matrices of 16 floats. out[i] may
// equal a[i] or b[i].
void MultiplyMatrixArray4x4_SSE2(const float* a, const float* b, float* out, int count);
void MultiplyMatrixArray4x4_Scalar(const float* a, const float* b, float* out, int count);

// out[i] = base x (a[i] x b[i]) for i < count: how skinning matrices are built (the renderer's
// world-to-local matrix as base, bone world matrices times bind poses as a and b). out[i] may
// equal a[i] or b[i]; base must not lie inside out.
void MultiplyMatrixArrayWithBase4x4_SSE2(const float* base, const float* a, const float* b, float* out, int count);
void MultiplyMatrixArrayWithBase4x4_Scalar(const float* base, const float* a, const float* b, float* out, int count);
