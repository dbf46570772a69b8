// The SIMD span kernels on SSE2, which every x86-64 machine has.
#include "engine/render/software/SpanKernels.h"

#if defined(__SSE2__)
#include "engine/render/software/SpanKernelsSimd.h"

namespace engine::raster {

const SpanKernels* sse2SpanKernels() {
    static const SpanKernels kernels{"sse2", SimdKernels<Sse2>::textured,
                                     SimdKernels<Sse2>::aligned, SimdKernels<Sse2>::solid,
                                     SimdKernels<Sse2>::framed};
    return &kernels;
}

} // namespace engine::raster

#else

namespace engine::raster {
const SpanKernels* sse2SpanKernels() {
    return nullptr;
}
} // namespace engine::raster

#endif
