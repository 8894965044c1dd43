#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bridge {

// The browser allows 4 GiB a message towards the host; nothing Markstow asks
// for comes near that, and a length this large is refused before a byte of the
// message is read, so a broken stream cannot make the host allocate it.
// A whole bookmark tree of tens of thousands of bookmarks fits.
constexpr std::size_t Max_From_Browser = 16 * 1024 * 1024;
// The browser refuses a larger message from a host and drops the connection.
constexpr std::size_t Max_To_Browser = 1024 * 1024;
// A request from a Markstow process becomes one message to the browser.
constexpr std::size_t Max_Request_Line = Max_To_Browser - 1024;

// The browser's framing: a 32-bit length in the machine's byte order, then as
// many bytes of UTF-8 JSON. Fed the stream in pieces of any size.
class Frame_Decoder {
public:
    enum class Status { Need_More, Frame, Too_Large };

    explicit Frame_Decoder(std::size_t limit = Max_From_Browser) : limit_(limit) {}

    // Takes bytes in; returns how many it used (it stops after a whole frame).
    std::size_t Feed(std::string_view bytes);
    // Frame when a whole message is there (taken by Take), Too_Large once a
    // length over the limit was read: the stream cannot be followed after it.
    Status State() const { return state_; }
    std::string Take();
    // Whether part of a frame was read: a stream that ends here was cut short.
    bool Mid_Frame() const { return header_used_ > 0 || state_ != Status::Need_More; }

private:
    std::size_t limit_;
    Status state_ = Status::Need_More;
    unsigned char header_[4] = {};
    std::size_t header_used_ = 0;
    std::optional<std::uint32_t> length_;
    std::string body_;
};

// The frame of one message; none when the message is longer than `limit`.
std::optional<std::string> Encode_Frame(std::string_view message, std::size_t limit = Max_To_Browser);

// Lines ending in '\n', for the socket Markstow processes speak over. A line
// longer than the limit makes the decoder refuse the rest of the stream.
class Line_Decoder {
public:
    explicit Line_Decoder(std::size_t limit) : limit_(limit) {}
    void Feed(std::string_view bytes);
    // The next whole line without its '\n'; none when there is none yet.
    std::optional<std::string> Next();
    bool Too_Long() const { return too_long_; }

private:
    std::size_t limit_;
    std::string buffer_;
    std::size_t scanned_ = 0;
    bool too_long_ = false;
};

}  // namespace bridge
