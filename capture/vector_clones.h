#pragma once

// Marks a plain loop that the compiler turns into vector instructions to be
// compiled once per vector width, the widest the processor has being chosen
// when the program loads: the same source and the same results everywhere,
// only faster where wider registers exist.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
#define MARKSTOW_VECTOR_CLONES __attribute__((target_clones("default", "avx2", "arch=x86-64-v4")))
#else
#define MARKSTOW_VECTOR_CLONES
#endif
