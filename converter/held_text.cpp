// The host build's answer to a source that stalls (a pipe, a terminal):
// the text held in the output buffer goes out before the backend waits for
// more, as cat passes on what it has. The last character stays, so that
// the comma the finishing step drops is still there to drop. The DOS build
// has no source that stalls and does not link this.
#include "converter/db_writer.h"
#include "converter/messages.h"

void platform::program_pass_on_output() {
    using converter::db_writer;
    using converter::out_buffer;
    uint16_t count = db_writer.out_count;
    if (count <= 1) return;
    uint16_t held = count - 1, written;
    if (!platform::write_file(db_writer.dest_handle, out_buffer, held, &written) || written != held)
        converter::fail_with(converter::WRITE_ERROR);
    out_buffer[0] = out_buffer[held];
    db_writer.out_count = 1;
}
