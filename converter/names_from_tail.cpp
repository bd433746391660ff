// DOS hands over one raw tail.
#include "converter/command_tail.h"
#include "converter/converter.h"

namespace converter {

bool take_names() {
    return parse_command_tail(platform::command_tail(), &driver.source_name,
                              &driver.dest_name);
}

}  // namespace converter
