#include "capture/pattern_scan.h"

#include <algorithm>
#include <cstring>

#include "capture/pattern_scan_x86.h"
#include "core/text.h"

namespace capture {
namespace {

constexpr std::size_t Window = Pattern_Set::Window;
constexpr std::size_t Buckets = Pattern_Set::Buckets;
constexpr std::uint16_t Any_Nibble = 0xFFFF;
// Beyond this many groups they are first joined in fingerprint order, so that
// building the set stays cheap for however long a table the user keeps.
constexpr std::size_t Most_Groups_Weighed = 32;

// The nibbles a filter must let through at each byte of the window.
struct Nibbles {
    std::array<std::uint16_t, Window> low{};
    std::array<std::uint16_t, Window> high{};

    Nibbles operator|(const Nibbles& other) const {
        Nibbles joined = *this;
        for (std::size_t at = 0; at < Window; ++at) {
            joined.low[at] |= other.low[at];
            joined.high[at] |= other.high[at];
        }
        return joined;
    }

    // How many of all 2^24 byte triples they let through, about: the filter
    // looks the nibbles up one by one, so it passes their products.
    std::int64_t Passed() const {
        std::int64_t passed = 1;
        for (std::size_t at = 0; at < Window; ++at) passed *= Bit_Count(low[at]) * Bit_Count(high[at]);
        return passed;
    }

private:
    static std::int64_t Bit_Count(std::uint16_t bits) { return Byte_Bits[bits & 0xFFu] + Byte_Bits[bits >> 8u]; }

    static constexpr std::array<std::uint8_t, 256> Byte_Bits = [] {
        std::array<std::uint8_t, 256> counts{};
        for (unsigned byte = 1; byte < 256; ++byte)
            counts[byte] = static_cast<std::uint8_t>(counts[byte >> 1u] + (byte & 1u));
        return counts;
    }();
};

// A pattern shorter than the window allows any byte after its end.
Nibbles Nibbles_Of(std::string_view lower) {
    Nibbles nibbles;
    for (std::size_t at = 0; at < Window; ++at) {
        if (at >= lower.size()) {
            nibbles.low[at] = nibbles.high[at] = Any_Nibble;
            continue;
        }
        const auto c = static_cast<unsigned char>(lower[at]);
        const auto upper = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
        nibbles.low[at] = static_cast<std::uint16_t>(1u << (c & 15u));  // the same for both cases
        nibbles.high[at] = static_cast<std::uint16_t>(1u << (c >> 4u) | 1u << (upper >> 4u));
    }
    return nibbles;
}

// Patterns that share their first bytes.
struct Group {
    std::string_view fingerprint;
    Nibbles nibbles;
    std::int64_t passed;
    std::vector<std::size_t> members;
};

// One group per distinct fingerprint, then joined until they fit the buckets,
// each time the two whose union lets the fewest extra places through.
std::vector<Group> Bucket_Groups(const std::vector<std::string>& lower) {
    std::vector<Group> groups;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (lower[i].empty()) continue;
        const std::string_view fingerprint = std::string_view(lower[i]).substr(0, Window);
        const auto same = std::find_if(groups.begin(), groups.end(),
                                       [&](const Group& group) { return group.fingerprint == fingerprint; });
        if (same != groups.end()) {
            same->members.push_back(i);
        } else {
            const Nibbles nibbles = Nibbles_Of(fingerprint);
            groups.push_back({fingerprint, nibbles, nibbles.Passed(), {i}});
        }
    }
    const auto join = [](Group& into, Group& from) {
        into.nibbles = into.nibbles | from.nibbles;
        into.passed = into.nibbles.Passed();
        into.members.insert(into.members.end(), from.members.begin(), from.members.end());
    };
    if (groups.size() > Most_Groups_Weighed) {
        std::sort(groups.begin(), groups.end(),
                  [](const Group& a, const Group& b) { return a.fingerprint < b.fingerprint; });
        std::vector<Group> chunks;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (i * Most_Groups_Weighed / groups.size() == chunks.size()) {
                chunks.push_back(std::move(groups[i]));
            } else {
                join(chunks.back(), groups[i]);
            }
        }
        groups = std::move(chunks);
    }
    while (groups.size() > Buckets) {
        std::size_t best_a = 0, best_b = 1;
        std::int64_t best_cost = -1;
        for (std::size_t a = 0; a < groups.size(); ++a) {
            for (std::size_t b = a + 1; b < groups.size(); ++b) {
                const std::int64_t cost =
                    (groups[a].nibbles | groups[b].nibbles).Passed() - groups[a].passed - groups[b].passed;
                if (best_cost < 0 || cost < best_cost) best_cost = cost, best_a = a, best_b = b;
            }
        }
        join(groups[best_a], groups[best_b]);
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(best_b));
    }
    return groups;
}

// The first eight bytes of a pattern, or of the text at a candidate, as one
// word; shorter stretches are padded with zeros, which the pattern's mask
// leaves out. Built the same way for both, so byte order does not matter.
std::uint64_t Head_Word(const char* bytes, std::size_t count) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, std::min<std::size_t>(count, 8));
    return word;
}

// Each byte of the word in ASCII lower case, all eight at once: the high bit of
// a byte's sum says whether its low seven bits reach 'A', and whether they pass 'Z'.
std::uint64_t Lower_Word(std::uint64_t word) {
    constexpr std::uint64_t Ones = 0x0101010101010101u, High_Bits = 0x8080808080808080u;
    const std::uint64_t low_bits = word & ~High_Bits;
    const std::uint64_t from_a = low_bits + Ones * (0x80 - 'A');
    const std::uint64_t past_z = low_bits + Ones * (0x80 - 'Z' - 1);
    const std::uint64_t upper = from_a & ~past_z & ~word & High_Bits;
    return word | (upper >> 2);
}

int Lowest_Bit(unsigned bits) {
#if defined(__GNUC__)
    return __builtin_ctz(bits);
#else
    int bit = 0;
    while (((bits >> bit) & 1u) == 0) ++bit;
    return bit;
#endif
}

bool Same_Ignoring_Case(const char* text, std::string_view lower) {
    for (std::size_t i = 0; i < lower.size(); ++i)
        if (core::Lower_Ascii(text[i]) != lower[i]) return false;
    return true;
}

}  // namespace

Pattern_Set::Pattern_Set(const std::vector<std::string_view>& patterns) {
    patterns_.reserve(patterns.size());
    for (const std::string_view pattern : patterns) patterns_.push_back(core::Lower_Ascii(pattern));
    const std::vector<Group> groups = Bucket_Groups(patterns_);
    for (std::size_t bucket = 0; bucket < groups.size(); ++bucket) {
        const Group& group = groups[bucket];
        std::vector<std::size_t> members = group.members;
        std::sort(members.begin(), members.end());
        for (const std::size_t i : members) {
            const std::string& pattern = patterns_[i];
            const std::string all_bits(pattern.size(), '\xff');
            entries_.push_back({Head_Word(pattern.data(), pattern.size()), Head_Word(all_bits.data(), all_bits.size()),
                                i, pattern.size()});
        }
        bucket_end_[bucket] = entries_.size();
        for (std::size_t at = 0; at < Window; ++at) {
            for (unsigned nibble = 0; nibble < 16; ++nibble) {
                const auto bit = static_cast<std::uint8_t>(1u << bucket);
                if ((group.nibbles.low[at] >> nibble) & 1u) masks_[at].Low[nibble] |= bit;
                if ((group.nibbles.high[at] >> nibble) & 1u) masks_[at].High[nibble] |= bit;
            }
        }
    }
    for (std::size_t bucket = groups.size(); bucket < Buckets; ++bucket) bucket_end_[bucket] = entries_.size();
}

// Most candidates are settled by their first eight bytes, compared in one go.
bool Pattern_Set::Verify(std::string_view text, std::size_t start, std::uint8_t mask, const Hit_Sink& sink) const {
    const char* const at = text.data() + start;
    const std::size_t room = text.size() - start;
    const std::uint64_t head = Lower_Word(Head_Word(at, room));
    for (unsigned bits = mask; bits != 0; bits &= bits - 1) {
        const auto bucket = static_cast<std::size_t>(Lowest_Bit(bits));
        for (std::size_t e = bucket == 0 ? 0 : bucket_end_[bucket - 1]; e < bucket_end_[bucket]; ++e) {
            const Entry& entry = entries_[e];
            if (entry.length > room || ((head ^ entry.head) & entry.head_mask) != 0) continue;
            if (entry.length > 8 && !Same_Ignoring_Case(at + 8, std::string_view(patterns_[entry.pattern]).substr(8)))
                continue;
            if (!sink.Call(sink.Context, entry.pattern, start)) return false;
        }
    }
    return true;
}

namespace {

// The filter a byte at a time; allowed(k, c) gives the buckets that allow byte
// c at byte k of the window. The three are combined without a branch:
// candidates are few, so the one branch left is almost always guessed right.
template <class Allowed>
bool Scan_Bytes(const Pattern_Set& set, std::string_view text, std::size_t from, const Pattern_Set::Hit_Sink& sink,
                const Allowed& allowed) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t at = from;
    for (; at + Window <= size; ++at) {
        const auto mask =
            static_cast<std::uint8_t>(allowed(0, bytes[at]) & allowed(1, bytes[at + 1]) & allowed(2, bytes[at + 2]));
        if (mask != 0 && !set.Verify(text, at, mask, sink)) return false;
    }
    // The window reaches past the end of the text here, where any byte is allowed.
    for (; at < size; ++at) {
        auto mask = static_cast<std::uint8_t>(allowed(0, bytes[at]));
        if (at + 1 < size) mask &= allowed(1, bytes[at + 1]);
        if (mask != 0 && !set.Verify(text, at, mask, sink)) return false;
    }
    return true;
}

// Below this many bytes, looking the two halves of each byte up costs less
// than building a table of whole bytes first.
constexpr std::size_t Byte_Table_Worth = 4096;

}  // namespace

bool Pattern_Set::Scan_Portable(std::string_view text, std::size_t from, const Hit_Sink& sink) const {
    if (from >= text.size() || text.size() - from < Byte_Table_Worth) {
        return Scan_Bytes(*this, text, from, sink, [this](std::size_t at, unsigned char c) {
            return masks_[at].Low[c & 15u] & masks_[at].High[c >> 4u];
        });
    }
    std::array<std::array<std::uint8_t, 256>, Window> table;
    for (std::size_t at = 0; at < Window; ++at)
        for (unsigned c = 0; c < 256; ++c)
            table[at][c] = static_cast<std::uint8_t>(masks_[at].Low[c & 15u] & masks_[at].High[c >> 4u]);
    return Scan_Bytes(*this, text, from, sink, [&table](std::size_t at, unsigned char c) { return table[at][c]; });
}

void Pattern_Set::Run(std::string_view text, const Hit_Sink& sink, Scan_Engine engine) const {
    if (entries_.empty()) return;
    if (engine == Scan_Engine::Fastest)
        engine = Scan_Engine_Available(Scan_Engine::Vector_64) ? Scan_Engine::Vector_64 : Scan_Engine::Vector_32;
    std::size_t from = 0;
    if (engine == Scan_Engine::Vector_64 && Avx512_Available()) {
        from = Scan_Avx512(*this, text, sink);
    } else if (engine == Scan_Engine::Vector_32 && Avx2_Available()) {
        from = Scan_Avx2(*this, text, sink);
    }
    if (from != std::string_view::npos) Scan_Portable(text, from, sink);
}

bool Scan_Engine_Available(Scan_Engine engine) {
    switch (engine) {
    case Scan_Engine::Vector_32: return Avx2_Available();
    case Scan_Engine::Vector_64: return Avx512_Available();
    default: return true;
    }
}

}  // namespace capture
