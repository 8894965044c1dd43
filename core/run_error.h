#pragma once

#include <stdexcept>
#include <string>

namespace core {

// Run-time error numbers the program raises and reports.
enum Error_Number : int {
    Err_Invalid_Call = 5,
    Err_Out_Of_Memory = 7,
    Err_Type_Mismatch = 13,
    Err_Internal = 51,
    Err_File_Not_Found = 53,
    Err_Bad_File_Mode = 54,
    Err_Device_Io = 57,
    Err_Disk_Full = 61,
    Err_Input_Past_End = 62,
    Err_File_Already_Exists = 58,
    Err_Permission_Denied = 70,
    Err_Path_File_Access = 75,
    Err_Path_Not_Found = 76,
    Err_Invalid_File_Format = 321,  // a foreign file this program cannot follow
    Err_Duplicate_Key = 457,
    Err_Registry_Write = 1001,
    Err_File_Busy = 1002,  // another writer holds the file or its folder: worth trying again
};

// What a script can do about a failure, by its number.
enum class Error_Cause {
    Bad_Input,  // the file or the request must change first
    Busy,       // another writer holds the file: try again later
    Io,         // the disk failed or is full
};
Error_Cause Cause_Of(int number);

inline constexpr const char* Program_Name = "Markstow";

// A failure with the number and description the user is shown. `detail` names
// what failed and the system's reason ("/home/a/b.htm: Permission denied").
class Run_Error : public std::runtime_error {
public:
    Run_Error(int number, std::string description, std::string detail = {}, std::string source = Program_Name);

    int Number() const { return number_; }
    const std::string& Description() const { return description_; }
    const std::string& Detail() const { return detail_; }
    const std::string& Source() const { return source_; }
    // The error with the description its number has always had.
    static Run_Error Numbered(int number, std::string detail);
    // The description, then the detail on its own line when there is one.
    std::string Full_Text() const;

private:
    int number_;
    std::string description_;
    std::string detail_;
    std::string source_;
};

// The description the user is shown for an error number.
std::string Error_Description(int number);

// The error a failed system call on `path` gives, from its errno.
Run_Error Error_From_Errno(int error_code, const std::string& path);

// Opens a regular file for reading: its descriptor, or -1 with errno set when
// the open fails. Anything but a regular file throws: a folder, and a pipe or
// device that could block or never end.
int Open_Regular_File(const std::string& path);

}  // namespace core
