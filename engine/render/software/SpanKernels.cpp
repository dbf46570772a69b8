// Run-time choice between the SIMD and the portable span kernels.
#include "engine/render/software/SpanKernels.h"

namespace engine::raster {
namespace {

bool simdEnabled = true;
const SpanKernels* chosen = nullptr;

} // namespace

const SpanKernels& activeSpanKernels() {
    if (chosen) {
        return *chosen;
    }
    if (!simdEnabled) {
        return scalarSpanKernels();
    }
    const SpanKernels* best = avx2SpanKernels() ? avx2SpanKernels() : sse2SpanKernels();
    return best ? *best : scalarSpanKernels();
}

void useSpanKernels(const SpanKernels* kernels) {
    chosen = kernels;
}

void setSimdEnabled(bool enabled) {
    simdEnabled = enabled;
}

bool isSimdEnabled() {
    return simdEnabled && sse2SpanKernels() != nullptr;
}

} // namespace engine::raster
