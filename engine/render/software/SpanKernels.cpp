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
    const std::vector<const SpanKernels*>& sets = simdSpanKernels();
    return sets.empty() ? scalarSpanKernels() : *sets.back();
}

void useSpanKernels(const SpanKernels* kernels) {
    chosen = kernels;
}

void setSimdEnabled(bool enabled) {
    simdEnabled = enabled;
}

bool isSimdEnabled() {
    return simdEnabled && !simdSpanKernels().empty();
}

const std::vector<const SpanKernels*>& simdSpanKernels() {
    // Asked for every quad drawn: the machine's sets are found once.
    static const std::vector<const SpanKernels*> sets = [] {
        std::vector<const SpanKernels*> found;
        for (const SpanKernels* k : {neonSpanKernels(), sse2SpanKernels(), avx2SpanKernels()}) {
            if (k) {
                found.push_back(k);
            }
        }
        return found;
    }();
    return sets;
}

} // namespace engine::raster
