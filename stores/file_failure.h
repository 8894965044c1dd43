#pragma once

namespace core {
class Run_Error;
}

namespace stores {
struct Store_Context;

// Tells the user that a bookmark file could not be read or written: a missing
// file or folder in the words the user has always seen, anything else with the
// system's reason.
void Show_File_Failure(Store_Context& context, const core::Run_Error& error);

}  // namespace stores
