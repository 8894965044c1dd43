#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// One text file read or written record by record. A record ends at CR LF, a lone
// CR or a lone LF, and has no length limit; records are written with the chosen
// line ending (CR LF unless set otherwise). Writing appends to the file.
// Failures throw core::Run_Error naming the file and the system's reason.
// Records written reach the file at CloseFile (or Sync); an object destroyed
// without CloseFile drops what it had not yet written.
// The first CR or LF in [p, end), or end.
const char* Find_Line_End(const char* p, const char* end);

class Filing {
public:
    Filing() = default;
    ~Filing();
    Filing(const Filing&) = delete;
    Filing& operator=(const Filing&) = delete;

    const std::string& FileName() const { return file_name_; }
    void FileName(const std::string& path) { file_name_ = path; }

    // Both are ignored while the object is open.
    void OpenForRead();
    void OpenForWrite();
    // Writes to a descriptor opened elsewhere (FileName still names it in errors);
    // the object owns it from now on.
    void Open_Descriptor_For_Write(int fd);
    void CloseFile();
    bool Is_Open() const { return fd_ >= 0; }

    bool EndOfFile();
    void ReadRecord(std::string& record_text);
    // The next run of whole records, straight from the read buffer and valid
    // until the next read: it starts where the last record read ended and ends
    // just after a line break, or at the end of the file. A CR LF may be split
    // between two runs. False at the end of the file. For a reader that looks
    // at few of the records: none is copied, and RecordLength and the line
    // endings are not kept.
    bool Read_Records(std::string_view& records);
    std::size_t RecordLength() const { return record_length_; }
    std::int64_t LengthOfFile() const;
    // The line ending of the first record read that had one; empty before that.
    const std::string& Line_Ending_Found() const { return line_ending_found_; }
    // How the record just read ended: "\r\n", "\r", "\n", or empty at the end of the file.
    std::string_view Record_Ending() const { return record_ending_; }

    void Set_Line_Ending(std::string_view line_ending) { line_ending_ = line_ending; }
    const std::string& Line_Ending() const { return line_ending_; }
    void WriteRecord(std::string_view record_text) { Write_Line(record_text, line_ending_); }
    // A record with the given line ending (empty for none).
    void Write_Line(std::string_view record_text, std::string_view ending);
    void Write_Bytes(std::string_view bytes) { Write_Line(bytes, {}); }
    // Writes out what is buffered and asks the system to put it on the disk.
    void Sync();

private:
    bool Fill();
    void Put(std::string_view bytes);
    void Flush();
    void Write_All(const char* bytes, std::size_t size);
    void Close_Quietly() noexcept;

    std::string file_name_;
    int fd_ = -1;
    bool writing_ = false;

    std::vector<char> in_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool drained_ = false;
    std::size_t record_length_ = 0;
    std::string line_ending_found_;
    std::string_view record_ending_;

    std::vector<char> out_;  // written out when full, at Sync and at CloseFile
    std::string line_ending_ = "\r\n";
};

}  // namespace core
