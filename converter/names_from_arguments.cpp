// A host shell hands over separate arguments: each is one name, spaces and
// all, so a quoted name is never split into two files.
#include "converter/converter.h"

namespace converter {

bool take_names() {
    driver.source_name = platform::command_argument(1);
    driver.dest_name = platform::command_argument(2);
    return driver.source_name != nullptr && driver.dest_name != nullptr;
}

}  // namespace converter
