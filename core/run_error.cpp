#include "core/run_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace core {

Run_Error::Run_Error(int number, std::string description, std::string detail, std::string source)
    : std::runtime_error(detail.empty() ? description : description + "\n" + detail),
      number_(number),
      description_(std::move(description)),
      detail_(std::move(detail)),
      source_(std::move(source)) {}

std::string Run_Error::Full_Text() const { return what(); }

namespace {

// The system says "no such file" for a missing folder on the way as well.
bool Folder_Missing(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return false;
    struct stat st {};
    return ::stat(path.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

}  // namespace

Run_Error Error_From_Errno(int error_code, const std::string& path) {
    const std::string detail = path + ": " + std::strerror(error_code);
    switch (error_code) {
    case ENOENT:
        if (Folder_Missing(path)) return Run_Error(Err_Path_Not_Found, "Path not found", detail);
        return Run_Error(Err_File_Not_Found, "File not found", detail);
    case ENOTDIR: return Run_Error(Err_Path_Not_Found, "Path not found", detail);
    case EACCES:
    case EPERM:
    case EROFS: return Run_Error(Err_Permission_Denied, "Permission denied", detail);
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Run_Error(Err_Disk_Full, "Disk full", detail);
    case EIO: return Run_Error(Err_Device_Io, "Device I/O error", detail);
    default: return Run_Error(Err_Path_File_Access, "Path/File access error", detail);
    }
}

int Open_Regular_File(const std::string& path) {
    // Not blocking, so that a pipe without a writer cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        if (folder) throw Error_From_Errno(EISDIR, path);
        throw Run_Error(Err_Path_File_Access, "Path/File access error", path + ": not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace core
