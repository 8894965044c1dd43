#include "core/filing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/run_error.h"

namespace core {
namespace {

constexpr std::size_t Read_Chunk = 128 * 1024;
constexpr std::size_t Write_Chunk = 64 * 1024;
constexpr std::size_t Unknown = static_cast<std::size_t>(-1);

}  // namespace

Filing::~Filing() { Close_Quietly(); }

void Filing::OpenForRead() {
    if (Is_Open()) return;
    const int fd = ::open(file_name_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Error_From_Errno(errno, file_name_);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw Error_From_Errno(EISDIR, file_name_);
    }
    fd_ = fd;
    writing_ = false;
    in_.resize(Read_Chunk);
    pos_ = end_ = 0;
    cr_at_ = lf_at_ = Unknown;
    drained_ = false;
    record_length_ = 0;
    line_ending_found_.clear();
}

void Filing::OpenForWrite() {
    if (Is_Open()) return;
    const int fd = ::open(file_name_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) throw Error_From_Errno(errno, file_name_);
    fd_ = fd;
    writing_ = true;
    out_.clear();
}

void Filing::CloseFile() {
    if (!Is_Open()) return;
    if (writing_) {
        try {
            Flush();
        } catch (...) {
            Close_Quietly();
            throw;
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && writing_) throw Error_From_Errno(errno, file_name_);
}

void Filing::Close_Quietly() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    out_.clear();
}

bool Filing::Fill() {
    if (drained_) return false;
    if (pos_ > 0) {
        std::memmove(in_.data(), in_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    cr_at_ = lf_at_ = Unknown;
    for (;;) {
        const ssize_t got = ::read(fd_, in_.data() + end_, in_.size() - end_);
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return true;
        }
        if (got == 0) {
            drained_ = true;
            return false;
        }
        if (errno != EINTR) throw Error_From_Errno(errno, file_name_);
    }
}

bool Filing::EndOfFile() {
    if (!Is_Open() || writing_) return true;
    if (pos_ < end_) return false;
    return !Fill();
}

// Where the next c lies in the buffer (end_ when it holds none). The answer is
// kept until the read position passes it, so each byte is scanned once.
std::size_t Filing::Next(char c, std::size_t& cached) {
    if (cached == Unknown || cached < pos_) {
        const void* hit = std::memchr(in_.data() + pos_, c, end_ - pos_);
        cached = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - in_.data()) : end_;
    }
    return cached;
}

void Filing::ReadRecord(std::string& record_text) {
    record_text.clear();
    if (EndOfFile()) throw Run_Error(Err_Input_Past_End, "Input past end of file", file_name_);
    for (;;) {
        const std::size_t stop = std::min(Next('\r', cr_at_), Next('\n', lf_at_));
        if (stop < end_) {
            record_text.append(in_.data() + pos_, stop - pos_);
            const bool cr = in_[stop] == '\r';
            pos_ = stop + 1;
            bool crlf = false;
            if (cr) {
                if (pos_ == end_) Fill();
                if (pos_ < end_ && in_[pos_] == '\n') {
                    ++pos_;
                    crlf = true;
                }
            }
            record_ending_ = crlf ? "\r\n" : (cr ? "\r" : "\n");
            if (line_ending_found_.empty()) line_ending_found_ = std::string(record_ending_);
            record_length_ = record_text.size();
            return;
        }
        record_text.append(in_.data() + pos_, end_ - pos_);
        pos_ = end_;
        if (!Fill()) break;
    }
    record_ending_ = {};
    record_length_ = record_text.size();
}

std::int64_t Filing::LengthOfFile() const {
    struct stat st {};
    if (!Is_Open()) throw Error_From_Errno(EBADF, file_name_);
    if (::fstat(fd_, &st) != 0) throw Error_From_Errno(errno, file_name_);
    return static_cast<std::int64_t>(st.st_size);
}

void Filing::Write_Line(std::string_view record_text, std::string_view ending) {
    if (!Is_Open() || !writing_)
        throw Run_Error(Err_Bad_File_Mode, "Bad file mode", file_name_ + ": not open for writing");
    out_.append(record_text).append(ending);
    if (out_.size() >= Write_Chunk) Flush();
}

void Filing::Flush() {
    std::size_t done = 0;
    while (done < out_.size()) {
        const ssize_t put = ::write(fd_, out_.data() + done, out_.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            out_.clear();
            throw Error_From_Errno(error, file_name_);
        }
        done += static_cast<std::size_t>(put);
    }
    out_.clear();
}

void Filing::Sync() {
    if (!Is_Open() || !writing_) return;
    Flush();
    if (::fsync(fd_) != 0) throw Error_From_Errno(errno, file_name_);
}

}  // namespace core
