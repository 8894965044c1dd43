#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace capture {

// The candidate filters a scan can run. All give the same hits in the same
// order: Portable a byte at a time on any processor, the vector ones 32 or 64
// bytes at a time where the processor has the instructions (elsewhere they run
// as Portable). Fastest picks the widest there is; tests run each.
enum class Scan_Engine { Fastest, Portable, Vector_32, Vector_64 };

// Whether this processor runs the engine itself rather than as Portable.
bool Scan_Engine_Available(Scan_Engine engine);

// Many short patterns found in one pass over a text, ignoring ASCII case,
// instead of one search per pattern. A filter looks at three bytes at a time
// and lets through only the places where some pattern may start; each of those
// is then compared in full. Cheap enough to build for every call.
class Pattern_Set {
public:
    // An empty pattern is never found.
    explicit Pattern_Set(const std::vector<std::string_view>& patterns);

    // Calls on_hit(pattern, start) for every occurrence of every pattern, by
    // start from the first byte on (patterns starting at the same byte: in a
    // fixed order); overlapping occurrences count. Stops as soon as on_hit
    // returns false.
    template <class On_Hit>
    void Scan(std::string_view text, On_Hit&& on_hit, Scan_Engine engine = Scan_Engine::Fastest) const {
        const Hit_Sink sink{&on_hit, [](void* f, std::size_t pattern, std::size_t start) {
                                return static_cast<bool>((*static_cast<std::decay_t<On_Hit>*>(f))(pattern, start));
                            }};
        Run(text, sink, engine);
    }

    // What the filters share. Per byte of the window, which of the eight buckets
    // of patterns allow that byte there, split into its low and high four bits
    // so that a vector shuffle looks many bytes up at once.
    static constexpr std::size_t Window = 3;
    static constexpr std::size_t Buckets = 8;
    struct Nibble_Masks {
        std::array<std::uint8_t, 16> Low{};
        std::array<std::uint8_t, 16> High{};
    };
    struct Hit_Sink {
        void* Context;
        bool (*Call)(void* context, std::size_t pattern, std::size_t start);
    };
    const std::array<Nibble_Masks, Window>& Masks() const { return masks_; }
    // Compares in full the patterns of the buckets in mask that may start at
    // start; false when the sink asked to stop.
    bool Verify(std::string_view text, std::size_t start, std::uint8_t mask, const Hit_Sink& sink) const;
    // The portable filter from byte `from` to the end; false when the sink asked
    // to stop.
    bool Scan_Portable(std::string_view text, std::size_t from, const Hit_Sink& sink) const;

private:
    void Run(std::string_view text, const Hit_Sink& sink, Scan_Engine engine) const;

    // A pattern as the comparing sees it: its first eight bytes and which of
    // them count.
    struct Entry {
        std::uint64_t head;
        std::uint64_t head_mask;
        std::size_t pattern;
        std::size_t length;
    };

    std::vector<std::string> patterns_;  // lower case
    std::vector<Entry> entries_;         // bucket by bucket
    std::array<std::size_t, Buckets> bucket_end_{};
    std::array<Nibble_Masks, Window> masks_;
};

}  // namespace capture
