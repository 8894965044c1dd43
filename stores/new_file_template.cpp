/*
 * Adds a document's first lines to a file through an atomic rewrite, and turns a failure into its
 * error number.
 */
#include "stores/new_file_template.h"

#include "core/atomic_rewrite.h"
#include "core/run_error.h"
#include "core/text.h"

namespace stores {

int Write_New_File_Lines(const std::string& path, std::initializer_list<std::string_view> lines) {
    try {
        // The callback gets the file's present bytes, or none, and returns the bytes to write.
        core::Rewrite_File(path, [&](const std::optional<std::string>& now) {
            std::string bytes = now.value_or(std::string());
            const std::string ending = core::Line_Ending_Of(bytes);
            // Text already there keeps its last line whole.
            if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes += ending;
            for (const auto line : lines) {
                bytes += line;
                bytes += ending;
            }
            return std::optional<std::string>(std::move(bytes));
        });
        return 0;
    } catch (const core::Run_Error& e) {
        // A failed rewrite yields that error's number instead of 0.
        return e.Number();
    }
}

}  // namespace stores
