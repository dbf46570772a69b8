// Pixel tests that run once with each set of span kernels: the portable one and every
// vector set; a set this machine cannot run is skipped.
#pragma once

#include "engine/render/software/SpanKernels.h"

#include <gtest/gtest.h>
#include <string>

namespace test {

class EachKernelSet : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        const engine::raster::SpanKernels* kernels =
            GetParam() == "Portable" ? &engine::raster::scalarSpanKernels()
            : GetParam() == "Sse2"   ? engine::raster::sse2SpanKernels()
            : GetParam() == "Avx2"   ? engine::raster::avx2SpanKernels()
                                     : engine::raster::neonSpanKernels();
        if (!kernels) {
            GTEST_SKIP() << GetParam() << " is not available on this machine";
        }
        engine::raster::useSpanKernels(kernels);
    }
    void TearDown() override { engine::raster::useSpanKernels(nullptr); }
};

inline auto kernelSets() {
    return ::testing::Values("Portable", "Sse2", "Avx2", "Neon");
}

inline std::string kernelSetName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

} // namespace test
