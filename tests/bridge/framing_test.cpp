/*
 * Tests the length-prefixed frame reader and writer and the newline line reader. A frame is a
 * four-byte length in the machine's own byte order, followed by that many bytes. Frame_Decoder is
 * fed bytes and returns how many it consumed, so callers advance their input by that count.
 * Through State() it reports whether it needs more, holds a frame or refused a length, and Take()
 * hands the frame over. Line_Decoder collects pieces of text and yields whole lines through
 * Next(), refusing lines over its limit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bridge/framing.h"

namespace bridge {
namespace {

// Copies the integer's bytes as they lie in memory, so the header matches the native order that
// the decoder and Encode_Frame use on this machine.
std::string Header(std::uint32_t length) {
    std::string header(4, '\0');
    std::memcpy(header.data(), &length, 4);
    return header;
}

TEST(Frame_Decoder, ReadsAFrameFedOneByteAtATime) {
    // The byte after the frame is the next frame's: it must not be taken.
    const std::string stream = Header(14) + R"({"id":1,"a":2})" + "\x05";
    Frame_Decoder decoder;
    std::size_t fed = 0;
    // Feeding stops as soon as State leaves Need_More, so fed ends at 18 (4 header bytes plus 14
    // body bytes) and the trailing byte is never offered.
    for (; fed < stream.size() && decoder.State() == Frame_Decoder::Status::Need_More; ++fed) {
        EXPECT_EQ(decoder.Feed(std::string_view(stream).substr(fed, 1)), 1u);
    }
    ASSERT_EQ(decoder.State(), Frame_Decoder::Status::Frame);
    EXPECT_EQ(decoder.Take(), R"({"id":1,"a":2})");
    EXPECT_EQ(fed, 4u + 14);
    // Once the frame has been taken, the decoder is back between frames.
    EXPECT_FALSE(decoder.Mid_Frame());
}

TEST(Frame_Decoder, StopsAfterEachFrameOfAChunkHoldingSeveral) {
    // Header(0) is an empty frame and must still come out as its own entry; the final Header(3)
    // has no body after it.
    const std::string stream = Header(2) + "[]" + Header(0) + Header(4) + "true" + Header(3);
    Frame_Decoder decoder;
    std::string_view rest(stream);
    std::vector<std::string> frames;
    // Feed stops at the end of each frame so it can be taken before the rest is fed; rest is
    // advanced by Feed's count, and the loop breaks once no frame is ready.
    while (!rest.empty()) {
        rest.remove_prefix(decoder.Feed(rest));
        if (decoder.State() != Frame_Decoder::Status::Frame) break;
        frames.push_back(decoder.Take());
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"[]", "", "true"}));
    // The last header came without its body: a stream ending here is cut short.
    EXPECT_TRUE(rest.empty());
    EXPECT_EQ(decoder.State(), Frame_Decoder::Status::Need_More);
    // The three-byte length has been read but none of its body, so a stream ending here is inside
    // a frame.
    EXPECT_TRUE(decoder.Mid_Frame());
}

TEST(Frame_Decoder, RefusesALengthOverTheLimitWithoutReadingTheBody) {
    Frame_Decoder decoder(100);
    const std::string stream = Header(101) + std::string(50, 'x');
    // Only the four header bytes are consumed; Too_Large then sticks, so later Feeds consume
    // nothing.
    EXPECT_EQ(decoder.Feed(stream), 4u);
    EXPECT_EQ(decoder.State(), Frame_Decoder::Status::Too_Large);
    EXPECT_EQ(decoder.Feed("more"), 0u);

    // A length equal to the limit is accepted: the limit is inclusive.
    Frame_Decoder at_limit(100);
    at_limit.Feed(Header(100) + std::string(100, 'x'));
    EXPECT_EQ(at_limit.State(), Frame_Decoder::Status::Frame);
}

TEST(Frame_Decoder, APartialHeaderIsMidFrame) {
    Frame_Decoder decoder;
    EXPECT_FALSE(decoder.Mid_Frame());
    // Three of the four header bytes already count as being inside a frame.
    decoder.Feed(Header(5).substr(0, 3));
    EXPECT_TRUE(decoder.Mid_Frame());
}

TEST(Encode_Frame, PrefixesTheNativeLengthAndRefusesOverTheLimit) {
    EXPECT_EQ(Encode_Frame("{}"), Header(2) + "{}");
    // A body exactly Max_To_Browser long encodes to that length plus the 4-byte header; one byte
    // more gives an empty optional.
    EXPECT_EQ(Encode_Frame(std::string(Max_To_Browser, 'x'))->size(), Max_To_Browser + 4);
    EXPECT_FALSE(Encode_Frame(std::string(Max_To_Browser + 1, 'x')));
}

TEST(Line_Decoder, JoinsPiecesAndRefusesAnOverlongLine) {
    Line_Decoder lines(10);
    lines.Feed("{\"a\"");
    EXPECT_FALSE(lines.Next());
    // The leftover "[" after the last newline stays buffered and is not a line yet.
    lines.Feed(":1}\n[]\n[");
    EXPECT_EQ(lines.Next(), "{\"a\":1}");
    EXPECT_EQ(lines.Next(), "[]");
    EXPECT_FALSE(lines.Next());
    EXPECT_FALSE(lines.Too_Long());

    Line_Decoder without_end(10);
    // Eleven bytes with no newline already pass the limit of ten, so Too_Long is set before the
    // line ends.
    without_end.Feed(std::string(11, 'x'));
    EXPECT_TRUE(without_end.Too_Long());
    Line_Decoder with_end(10);
    with_end.Feed(std::string(11, 'x') + "\n{}\n");
    // An overlong line is not yielded even once its newline arrives, and this first Next gives
    // nothing.
    EXPECT_FALSE(with_end.Next());
    EXPECT_TRUE(with_end.Too_Long());
}

}  // namespace
}  // namespace bridge
