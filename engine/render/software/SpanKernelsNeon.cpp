// The SIMD span kernels on NEON, which every 64-bit ARM processor has.
#include "engine/render/software/SpanKernels.h"

#if defined(__ARM_NEON) && defined(__aarch64__)
#include "engine/render/software/SpanKernelsSimd.h"

namespace engine::raster {

const SpanKernels* neonSpanKernels() {
    static const SpanKernels kernels{"neon", SimdKernels<Neon>::textured,
                                     SimdKernels<Neon>::aligned, SimdKernels<Neon>::solid,
                                     SimdKernels<Neon>::framed};
    return &kernels;
}

} // namespace engine::raster

#else

namespace engine::raster {
const SpanKernels* neonSpanKernels() {
    return nullptr;
}
} // namespace engine::raster

#endif
