#include "capture/digit_search.h"

#include "capture/vector_clones.h"

namespace capture {
namespace {

bool Is_Digit(unsigned char c) { return static_cast<unsigned char>(c - '0') <= 9; }

}  // namespace

// A block is tested whole, without a branch per byte, which the compiler turns
// into a few vector instructions; only the block holding a digit is walked.
MARKSTOW_VECTOR_CLONES std::size_t Find_Digit(std::string_view text, std::size_t from) {
    constexpr std::size_t Block = 256;
    const auto* const data = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t at = from;
    for (; at < size && size - at >= Block; at += Block) {
        unsigned char any = 0;
        for (std::size_t i = 0; i < Block; ++i) any |= static_cast<unsigned char>(Is_Digit(data[at + i]));
        if (any != 0) break;
    }
    for (; at < size; ++at)
        if (Is_Digit(data[at])) return at;
    return std::string_view::npos;
}

}  // namespace capture
