// Run-time choice between the SIMD and the portable span kernels.
#include "engine/render/SpanKernels.h"

namespace engine::raster {
namespace {

bool simdEnabled = true;

} // namespace

const SpanKernels& activeSpanKernels() {
    const SpanKernels* simd = simdEnabled ? sse2SpanKernels() : nullptr;
    return simd ? *simd : scalarSpanKernels();
}

void setSimdEnabled(bool enabled) {
    simdEnabled = enabled;
}

bool isSimdEnabled() {
    return simdEnabled && sse2SpanKernels() != nullptr;
}

} // namespace engine::raster
