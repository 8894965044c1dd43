/*
 * Probes a path by opening it for reading and closing it again, returning 0 or the Run_Error
 * number. The FTP Explorer pseudo-path and paths ending in a separator pass without being opened.
 */
#include "stores/file_access.h"

#include "core/filing.h"
#include "core/run_error.h"
#include "stores/formats.h"

namespace stores {

int Check_File_Access(const std::string& path) {
    if (path == FTP_Explorer_Profiles || (!path.empty() && (path.back() == '\\' || path.back() == '/'))) return 0;
    try {
        core::Filing probe;
        probe.FileName(path);
        probe.OpenForRead();
        probe.CloseFile();
        return 0;
    } catch (const core::Run_Error& e) {
        return e.Number();
    }
}

}  // namespace stores
