#include "capture/pattern_scan_x86.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define MARKSTOW_SCAN_X86 1
#else
#define MARKSTOW_SCAN_X86 0
#endif

#include <cstdint>
#include <cstring>

namespace capture {

#if MARKSTOW_SCAN_X86

namespace {

constexpr auto npos = std::string_view::npos;
static_assert(Pattern_Set::Window == 3, "the loops below load three shifted blocks");

// The six look-up tables of a filter, in vector registers' form.
struct Tables_256 {
    __m256i low[Pattern_Set::Window];
    __m256i high[Pattern_Set::Window];
};
struct Tables_512 {
    __m512i low[Pattern_Set::Window];
    __m512i high[Pattern_Set::Window];
};

// The buckets that allow each byte: two table look-ups per byte, one by its
// low and one by its high four bits. Byte j of a block is a candidate start
// when its own byte and the two after it all allow one bucket, so three
// overlapping loads are looked up instead of shifting the results.
__attribute__((target("avx2"))) inline __m256i Allowed(const char* at, __m256i low, __m256i high) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i nibble = _mm256_set1_epi8(0x0f);
    const __m256i by_low = _mm256_shuffle_epi8(low, _mm256_and_si256(bytes, nibble));
    const __m256i by_high = _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
    return _mm256_and_si256(by_low, by_high);
}

__attribute__((target("avx512bw"))) inline __m512i Allowed(const char* at, __m512i low, __m512i high) {
    const __m512i bytes = _mm512_loadu_si512(at);
    const __m512i nibble = _mm512_set1_epi8(0x0f);
    const __m512i by_low = _mm512_shuffle_epi8(low, _mm512_and_si512(bytes, nibble));
    const __m512i by_high = _mm512_shuffle_epi8(high, _mm512_and_si512(_mm512_srli_epi16(bytes, 4), nibble));
    return _mm512_and_si512(by_low, by_high);
}

// Each table in every 16-byte lane, as the byte shuffle looks up within lanes.
__attribute__((target("avx2"))) Tables_256 Tables_Of_256(const Pattern_Set& set) {
    Tables_256 tables;
    for (std::size_t at = 0; at < Pattern_Set::Window; ++at) {
        const auto& masks = set.Masks()[at];
        tables.low[at] =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(masks.Low.data())));
        tables.high[at] =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(masks.High.data())));
    }
    return tables;
}

__attribute__((target("avx512bw"))) __m512i Repeated(const std::array<std::uint8_t, 16>& table) {
    std::uint8_t lanes[64];
    for (std::size_t lane = 0; lane < 4; ++lane) std::memcpy(lanes + 16 * lane, table.data(), 16);
    return _mm512_loadu_si512(lanes);
}

__attribute__((target("avx512bw"))) Tables_512 Tables_Of_512(const Pattern_Set& set) {
    Tables_512 tables;
    for (std::size_t at = 0; at < Pattern_Set::Window; ++at) {
        tables.low[at] = Repeated(set.Masks()[at].Low);
        tables.high[at] = Repeated(set.Masks()[at].High);
    }
    return tables;
}

// The next block from `at` on holding a candidate, with its buckets in lanes,
// or the first that does not fit. Kept apart from the comparing, which calls
// out, so that the tables stay in registers while blocks go by.
__attribute__((target("avx2"))) std::size_t Next_Block_256(const Tables_256& tables, std::string_view text,
                                                           std::size_t at, std::uint8_t* lanes,
                                                           std::uint32_t& candidates) {
    constexpr std::size_t Block = 32;
    const __m256i low0 = tables.low[0], high0 = tables.high[0];
    const __m256i low1 = tables.low[1], high1 = tables.high[1];
    const __m256i low2 = tables.low[2], high2 = tables.high[2];
    const char* const data = text.data();
    for (; at + Block + 2 <= text.size(); at += Block) {
        const __m256i mask =
            _mm256_and_si256(_mm256_and_si256(Allowed(data + at, low0, high0), Allowed(data + at + 1, low1, high1)),
                             Allowed(data + at + 2, low2, high2));
        const __m256i none = _mm256_cmpeq_epi8(mask, _mm256_setzero_si256());
        candidates = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(none));
        if (candidates == 0) continue;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), mask);
        break;
    }
    return at;
}

__attribute__((target("avx512bw"))) std::size_t Next_Block_512(const Tables_512& tables, std::string_view text,
                                                               std::size_t at, std::uint8_t* lanes,
                                                               std::uint64_t& candidates) {
    constexpr std::size_t Block = 64;
    const __m512i low0 = tables.low[0], high0 = tables.high[0];
    const __m512i low1 = tables.low[1], high1 = tables.high[1];
    const __m512i low2 = tables.low[2], high2 = tables.high[2];
    const char* const data = text.data();
    for (; at + Block + 2 <= text.size(); at += Block) {
        const __m512i mask =
            _mm512_and_si512(_mm512_and_si512(Allowed(data + at, low0, high0), Allowed(data + at + 1, low1, high1)),
                             Allowed(data + at + 2, low2, high2));
        candidates = _mm512_test_epi8_mask(mask, mask);
        if (candidates == 0) continue;
        _mm512_storeu_si512(lanes, mask);
        break;
    }
    return at;
}

// Block by block, each candidate compared in full, in order.
template <std::size_t Block, class Bits, class Tables, class Next>
std::size_t Scan_Blocks(const Pattern_Set& set, const Tables& tables, std::string_view text,
                        const Pattern_Set::Hit_Sink& sink, Next next_block) {
    std::uint8_t lanes[Block];
    Bits candidates = 0;
    std::size_t at = 0;
    while ((at = next_block(tables, text, at, lanes, candidates)) + Block + 2 <= text.size()) {
        for (; candidates != 0; candidates &= candidates - 1) {
            const auto j = static_cast<std::size_t>(__builtin_ctzll(candidates));
            if (!set.Verify(text, at + j, lanes[j], sink)) return npos;
        }
        at += Block;
    }
    return at;
}

}  // namespace

bool Avx2_Available() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

bool Avx512_Available() {
    static const bool available = __builtin_cpu_supports("avx512bw");
    return available;
}

__attribute__((target("avx2"))) std::size_t Scan_Avx2(const Pattern_Set& set, std::string_view text,
                                                      const Pattern_Set::Hit_Sink& sink) {
    const Tables_256 tables = Tables_Of_256(set);
    return Scan_Blocks<32, std::uint32_t>(set, tables, text, sink, Next_Block_256);
}

__attribute__((target("avx512bw"))) std::size_t Scan_Avx512(const Pattern_Set& set, std::string_view text,
                                                            const Pattern_Set::Hit_Sink& sink) {
    const Tables_512 tables = Tables_Of_512(set);
    return Scan_Blocks<64, std::uint64_t>(set, tables, text, sink, Next_Block_512);
}

#else

bool Avx2_Available() { return false; }
bool Avx512_Available() { return false; }
std::size_t Scan_Avx2(const Pattern_Set&, std::string_view, const Pattern_Set::Hit_Sink&) { return 0; }
std::size_t Scan_Avx512(const Pattern_Set&, std::string_view, const Pattern_Set::Hit_Sink&) { return 0; }

#endif

}  // namespace capture
