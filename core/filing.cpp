#include "core/filing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/files.h"
#include "core/run_error.h"

namespace core {
namespace {

constexpr std::size_t Read_Chunk = 128 * 1024;
// Writes of half a megabyte let the file system lay out a large rewrite in
// fewer, longer runs, so its sync returns sooner; a larger buffer costs more in
// first-touch page faults than it saves.
constexpr std::size_t Write_Chunk = 512 * 1024;

}  // namespace

Filing::~Filing() { Close_Quietly(); }

void Filing::OpenForRead() {
    if (Is_Open()) return;
    const int fd = Open_Regular_File(file_name_);
    if (fd < 0) {
        // A link that names nothing: say which file is missing, and whether its folder is.
        const int error = errno;
        throw Error_From_Errno(error, error == ENOENT ? Resolve_Link(file_name_) : file_name_);
    }
    fd_ = fd;
    writing_ = false;
    in_.resize(Read_Chunk);
    pos_ = end_ = 0;
    drained_ = false;
    record_length_ = 0;
    line_ending_found_.clear();
}

void Filing::OpenForWrite() {
    if (Is_Open()) return;
    const int fd = ::open(file_name_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) throw Error_From_Errno(errno, file_name_);
    Open_Descriptor_For_Write(fd);
}

void Filing::Open_Descriptor_For_Write(int fd) {
    if (Is_Open()) return;
    fd_ = fd;
    writing_ = true;
    // Reserved, not filled: a small file (the settings) touches only the
    // memory its bytes take.
    out_.clear();
    out_.reserve(Write_Chunk);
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
    const std::size_t got = Read_Some(fd_, in_.data() + end_, in_.size() - end_, file_name_);
    end_ += got;
    drained_ = got == 0;
    return !drained_;
}

bool Filing::EndOfFile() {
    if (!Is_Open() || writing_) return true;
    if (pos_ < end_) return false;
    return !Fill();
}

// Sixteen bytes at a time, since most records are short and two memchr calls
// a record cost more than the scan.
const char* Find_Line_End(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        if (hits) return p + __builtin_ctz(static_cast<unsigned>(hits));
    }
#endif
    for (; p < end; ++p)
        if (*p == '\r' || *p == '\n') return p;
    return end;
}

void Filing::ReadRecord(std::string& record_text) {
    record_text.clear();
    if (EndOfFile()) throw Run_Error::Numbered(Err_Input_Past_End, file_name_);
    for (;;) {
        const std::size_t stop =
            static_cast<std::size_t>(Find_Line_End(in_.data() + pos_, in_.data() + end_) - in_.data());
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

bool Filing::Read_Records(std::string_view& records) {
    if (!Is_Open() || writing_) return false;
    for (;;) {
        const char* const begin = in_.data() + pos_;
        const char* stop = in_.data() + end_;
        while (stop > begin && stop[-1] != '\n' && stop[-1] != '\r') --stop;
        if (stop == begin && drained_) stop = in_.data() + end_;  // the last record has no line break
        if (stop > begin) {
            records = std::string_view(begin, static_cast<std::size_t>(stop - begin));
            pos_ = static_cast<std::size_t>(stop - in_.data());
            return true;
        }
        if (drained_) return false;
        // One record fills the buffer: it grows until the record's end is in it.
        if (pos_ == 0 && end_ == in_.size()) in_.resize(in_.size() * 2);
        Fill();
    }
}

std::int64_t Filing::LengthOfFile() const {
    struct stat st {};
    if (!Is_Open()) throw Error_From_Errno(EBADF, file_name_);
    if (::fstat(fd_, &st) != 0) throw Error_From_Errno(errno, file_name_);
    return static_cast<std::int64_t>(st.st_size);
}

void Filing::Write_Line(std::string_view record_text, std::string_view ending) {
    if (!Is_Open() || !writing_) throw Run_Error::Numbered(Err_Bad_File_Mode, file_name_ + ": not open for writing");
    Put(record_text);
    Put(ending);
}

void Filing::Put(std::string_view bytes) {
    if (bytes.empty()) return;  // an empty view may have no data at all, and memcpy wants some
    if (bytes.size() > Write_Chunk - out_.size()) {
        Flush();
        if (bytes.size() > Write_Chunk) {
            Write_All(bytes.data(), bytes.size());
            return;
        }
    }
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void Filing::Flush() {
    // Emptied however the write ends: a failed write is not retried.
    struct Emptied {
        std::vector<char>& out;
        ~Emptied() { out.clear(); }
    } emptied{out_};
    Write_All(out_.data(), out_.size());
}

void Filing::Write_All(const char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd_, bytes + done, size - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw Error_From_Errno(errno, file_name_);
        }
        done += static_cast<std::size_t>(put);
    }
}

void Filing::Sync() {
    if (!Is_Open() || !writing_) return;
    Flush();
    if (::fsync(fd_) != 0) throw Error_From_Errno(errno, file_name_);
}

}  // namespace core
