/*
 * Defines the console texts and the shared failure exit, which shows one of them and ends the run
 * with a failing return code.
 */
#include "converter/messages.h"

#include "platform/services.h"

namespace converter {

DosMessage BANNER = "\r\nbyteloom v1.01 - any file to assembler db lines\r\n$";
DosMessage USAGE =
    "Optimized for MS-DOS 6.22.\r\n"
    "Please use: byteloom.exe <source_file> <dest_file>\r\n$";
DosMessage NOT_FOUND = "\r\nSource file not found\r\n$";
DosMessage SAME_FILE = "\r\nDestination is the source file\r\n$";
// No line end here: the source name follows, then SIZE_TAIL or STREAM_TAIL closes the line.
DosMessage SIZE_HEAD = "Source file $";
DosMessage SIZE_TAIL = " bytes...\r\n$";
DosMessage STREAM_TAIL = ", read as it comes...\r\n$";
DosMessage COUNT_TAIL = " bytes read.\r\n$";
DosMessage READ_ERROR = "\r\nIncorrect source length or read error\r\n$";
DosMessage WRITE_ERROR = "\r\nWrite error!\r\n$";
DosMessage COMPLETE = "...complete.\r\n$";

void fail_with(const char* message) {
    platform::display_string(message);
    platform::terminate(RUN_FAILED);
}

}  // namespace converter
