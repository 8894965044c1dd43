/*
 * Splits byte streams into messages in two ways: Frame_Decoder and Encode_Frame handle the
 * browser's length-prefixed frames, and Line_Decoder handles the newline-ended lines of the local
 * socket. Both decoders keep partial input across Feed calls and latch a refusal once a size limit
 * is passed, after which they take in nothing more.
 */
#include "bridge/framing.h"

#include <algorithm>
#include <cstring>

namespace bridge {

std::size_t Frame_Decoder::Feed(std::string_view bytes) {
    std::size_t used = 0;
    while (used < bytes.size() && state_ == Status::Need_More) {
        if (!length_) {
            // The header may arrive split across calls; header_used_ counts how much of it is in.
            const std::size_t take = std::min(sizeof header_ - header_used_, bytes.size() - used);
            std::memcpy(header_ + header_used_, bytes.data() + used, take);
            header_used_ += take;
            used += take;
            if (header_used_ < sizeof header_) break;
            std::uint32_t length = 0;
            // Copied as raw bytes, so the length is read in the machine's own byte order.
            std::memcpy(&length, header_, sizeof length);
            // The limit is checked before body_ reserves anything.
            if (length > limit_) {
                state_ = Status::Too_Large;
                break;
            }
            length_ = length;
            body_.reserve(length);
        }
        const std::size_t take = std::min<std::size_t>(*length_ - body_.size(), bytes.size() - used);
        body_.append(bytes.data() + used, take);
        used += take;
        if (body_.size() == *length_) state_ = Status::Frame;
    }
    // A zero length is a whole (empty) frame as soon as its header is read.
    if (state_ == Status::Need_More && length_ && body_.size() == *length_) state_ = Status::Frame;
    return used;
}

std::string Frame_Decoder::Take() {
    std::string frame;
    frame.swap(body_);
    // Resetting header_used_ and length_ makes the next Feed start on a new header.
    state_ = Status::Need_More;
    header_used_ = 0;
    length_.reset();
    return frame;
}

std::optional<std::string> Encode_Frame(std::string_view message, std::size_t limit) {
    if (message.size() > limit || message.size() > UINT32_MAX) return std::nullopt;
    const auto length = static_cast<std::uint32_t>(message.size());
    // A 5-byte message gives 9 bytes: the 4-byte length 5, then the message itself.
    std::string frame(sizeof length, '\0');
    std::memcpy(frame.data(), &length, sizeof length);
    frame.append(message);
    return frame;
}

void Line_Decoder::Feed(std::string_view bytes) {
    if (too_long_) return;
    buffer_.append(bytes);
    // Searching from scanned_ skips bytes already known to hold no newline.
    const std::size_t end = buffer_.find('\n', scanned_);
    if (end == std::string::npos) {
        scanned_ = buffer_.size();
        if (buffer_.size() > limit_) too_long_ = true;
    }
}

std::optional<std::string> Line_Decoder::Next() {
    if (too_long_) return std::nullopt;
    const std::size_t end = buffer_.find('\n');
    if (end == std::string::npos) {
        scanned_ = buffer_.size();
        return std::nullopt;
    }
    // A complete line is still refused when it is longer than the limit.
    if (end > limit_) {
        too_long_ = true;
        return std::nullopt;
    }
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    scanned_ = 0;
    return line;
}

}  // namespace bridge
