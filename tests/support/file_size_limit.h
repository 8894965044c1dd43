#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

namespace test_support {

// Caps the size of files this process may write, so a write past the cap fails
// with EFBIG as a full disk would. SIGXFSZ is ignored meanwhile (else the first
// write past the cap kills the test program); both are restored on leaving.
// Keep assertions outside its scope: a failure message written to a redirected
// log file would itself be cut off.
class File_Size_Limit {
public:
    explicit File_Size_Limit(rlim_t bytes) {
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &old_limit_) != 0) std::abort();
        rlimit capped = old_limit_;
        capped.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &capped) != 0) std::abort();
    }
    ~File_Size_Limit() {
        ::setrlimit(RLIMIT_FSIZE, &old_limit_);
        std::signal(SIGXFSZ, old_handler_);
    }
    File_Size_Limit(const File_Size_Limit&) = delete;
    File_Size_Limit& operator=(const File_Size_Limit&) = delete;

private:
    rlimit old_limit_{};
    void (*old_handler_)(int) = SIG_DFL;
};

}  // namespace test_support
