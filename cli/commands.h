/*
 * Declares one handler per command. Each takes the loaded Program, the parsed Arguments and the
 * Console, does that command's work, and returns a status from Exit_Status.
 */
#pragma once

#include "app/program.h"
#include "cli/arguments.h"
#include "cli/cli_commands.h"

namespace cli {

using app::Program;

int Print_Settings(Program& program, const Arguments& args, Console& console);
// Decode reads all of console.in. It returns Exit_Refused when no URL was found, so a script can
// test for it.
int Decode(Program& program, const Arguments& args, Console& console);
int New_File(Program& program, const Arguments& args, Console& console);
int List_Folders(Program& program, const Arguments& args, Console& console);
int Add_Bookmark(Program& program, const Arguments& args, Console& console);
int Add_Folder(Program& program, const Arguments& args, Console& console);
int Add_Separator(Program& program, const Arguments& args, Console& console);
int List_Files(Program& program, const Arguments& args, Console& console);
int Register(Program& program, const Arguments& args, Console& console);
int Unregister(Program& program, const Arguments& args, Console& console);
int Bridge(Program& program, const Arguments& args, Console& console);

}  // namespace cli
