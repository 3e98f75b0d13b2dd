// Whether the processor running the program has the fused multiply-add and
// AVX2 instructions (x86-64 processors from about 2013 on). The
// propagators are built twice, once for the plain x86-64 instruction set
// and once for these, and take the second where it runs: a product and a
// sum in one instruction shorten their long chains of dependent
// arithmetic. The answer cannot change while the program runs.
#pragma once

namespace zentrack {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZENTRACK_FMA_CLONES 1
// Marks a function to be compiled for the instructions above.
#define ZENTRACK_TARGET_FMA __attribute__((target("avx2,fma")))

inline bool processorHasFma() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return has;
}
#else
#define ZENTRACK_FMA_CLONES 0
inline bool processorHasFma() { return false; }
#endif

}  // namespace zentrack
