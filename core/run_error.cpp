/*
 * Maps error numbers to their descriptions and causes, turns the errno of a failed system call on
 * a path into a Run_Error, and opens files for reading only when they are regular files. Every
 * error built here goes through Numbered, so its description comes from Error_Description and its
 * detail names the path and the system's reason.
 */
#include "core/run_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/files.h"

namespace core {

// what() holds the description alone when the detail is empty, else the description, a newline and
// the detail; Full_Text returns that same text.
Run_Error::Run_Error(int number, std::string description, std::string detail, std::string source)
    : std::runtime_error(detail.empty() ? description : description + "\n" + detail),
      number_(number),
      description_(std::move(description)),
      detail_(std::move(detail)),
      source_(std::move(source)) {}

std::string Run_Error::Full_Text() const { return what(); }

Run_Error Run_Error::Numbered(int number, std::string detail) {
    return Run_Error(number, Error_Description(number), std::move(detail));
}

std::string Error_Description(int number) {
    switch (number) {
    case Err_Invalid_Call: return "Invalid procedure call or argument";
    case Err_Out_Of_Memory: return "Out of memory";
    case Err_Internal: return "Internal error";
    case 52: return "Bad file name or number";
    case Err_File_Not_Found: return "File not found";
    case Err_Bad_File_Mode: return "Bad file mode";
    case 55: return "File already open";
    case Err_Device_Io: return "Device I/O error";
    case Err_File_Already_Exists: return "File already exists";
    case Err_Disk_Full: return "Disk full";
    case Err_Input_Past_End: return "Input past end of file";
    case Err_Permission_Denied: return "Permission denied";
    case Err_Path_File_Access: return "Path/File access error";
    case Err_Path_Not_Found: return "Path not found";
    case Err_Type_Mismatch: return "Type mismatch";
    case Err_Duplicate_Key: return "This key is already associated with an element of this collection";
    case Err_Invalid_File_Format: return "Invalid file format";
    case Err_Registry_Write: return "Error in saving to the Registry";
    case Err_File_Busy: return "File in use";
    // Any number not listed, including 0 or a negative one, gets this text.
    default: return "Application-defined or object-defined error";
    }
}

// Only Err_File_Busy, Err_Device_Io and Err_Disk_Full get other causes; every other number, named
// or not, counts as bad input.
Error_Cause Cause_Of(int number) {
    switch (number) {
    case Err_File_Busy: return Error_Cause::Busy;
    case Err_Device_Io:
    case Err_Disk_Full: return Error_Cause::Io;
    default: return Error_Cause::Bad_Input;
    }
}

namespace {

// The system says "no such file" for a missing folder on the way as well.
bool Folder_Missing(const std::string& path) {
    const std::string folder = Folder_Of(path);
    // A folder of "." or "/" is taken as present, so only a named folder that is not a directory
    // counts as missing.
    return folder != "." && folder != "/" && !Is_Directory(folder);
}

}  // namespace

Run_Error Error_From_Errno(int error_code, const std::string& path) {
    const std::string detail = path + ": " + std::strerror(error_code);
    switch (error_code) {
    // ENOENT splits on the folder: with "/no/such/a.txt" and "/no/such" absent it is
    // Err_Path_Not_Found, otherwise Err_File_Not_Found.
    case ENOENT:
        if (Folder_Missing(path)) return Run_Error::Numbered(Err_Path_Not_Found, detail);
        return Run_Error::Numbered(Err_File_Not_Found, detail);
    case ENOTDIR: return Run_Error::Numbered(Err_Path_Not_Found, detail);
    case EACCES:
    case EPERM:
    case EROFS: return Run_Error::Numbered(Err_Permission_Denied, detail);
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Run_Error::Numbered(Err_Disk_Full, detail);
    case EIO: return Run_Error::Numbered(Err_Device_Io, detail);
    default: return Run_Error::Numbered(Err_Path_File_Access, detail);
    }
}

int Open_Regular_File(const std::string& path) {
    // Not blocking, so that a pipe without a writer cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // The caller reads errno from the failed open.
    if (fd < 0) return -1;
    struct stat st {};
    // When fstat fails, st stays zeroed, so S_ISDIR is false and the not-regular-file error is
    // thrown.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        // EISDIR has no case of its own, so a folder ends as Err_Path_File_Access with the
        // system's reason in the detail.
        if (folder) throw Error_From_Errno(EISDIR, path);
        throw Run_Error::Numbered(Err_Path_File_Access, path + ": not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace core
