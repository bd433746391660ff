#include "converter/converter.h"

#include "converter/db_writer.h"
#include "converter/messages.h"

namespace converter {

DriverState driver;

namespace {

void open_source() {
    if (!platform::open_file_for_reading(driver.source_name, &driver.source_handle))
        fail_with(NOT_FOUND);
}

// Creating the source under another name would truncate it before it is read.
void create_destination() {
    platform::Creation created =
        platform::create_file(driver.dest_name, driver.source_handle, &db_writer.dest_handle);
    if (created == platform::Creation::HOLDS_SOURCE) fail_with(SAME_FILE);
    if (created != platform::Creation::CREATED) fail_with(WRITE_ERROR);
}

void measure_source() {
    driver.source_size = platform::seek_to_end(driver.source_handle);
    platform::seek_to_start(driver.source_handle);
    driver.block_count = driver.source_size >> 8;
    driver.tail_count = static_cast<uint8_t>(driver.source_size);
}

// "Source file " and the name, one character at a time.
void report_source_name() {
    platform::display_string(SIZE_HEAD);
    for (const char* c = driver.source_name; *c != '\0'; ++c) platform::display_output(*c);
}

void report_size() {
    report_source_name();
    platform::display_output(' ');
    print_size(driver.source_size);
    platform::display_string(SIZE_TAIL);
}

// A stream's name comes first, its count after the text.
void report_stream() {
    report_source_name();
    platform::display_string(STREAM_TAIL);
}

void report_count() {
    print_size(driver.source_size);
    platform::display_string(COUNT_TAIL);
}

// Converts what one read brings; a short or failed read is reported and
// its bytes are still converted. False when it ends the reading.
bool convert_block(uint16_t count) {
    uint16_t got;
    if (!platform::read_file(driver.source_handle, driver.read_buffer, count, &got)) got = 0;
    bool whole = got == count;
    if (!whole) platform::display_string(READ_ERROR);
    convert_bytes(driver.read_buffer, got);
    return whole;
}

bool convert_sized_source() {
    while (driver.block_count != 0) {
        --driver.block_count;
        if (!convert_block(BLOCK_SIZE)) return false;
    }
    return driver.tail_count == 0 || convert_block(driver.tail_count);
}

// A source whose length shows only at its end: a short read is its end, a
// failed one a read error. `source_size` counts what was read.
bool convert_stream() {
    driver.source_size = 0;
    for (;;) {
        uint16_t got;
        if (!platform::read_file(driver.source_handle, driver.read_buffer, BLOCK_SIZE, &got)) {
            platform::display_string(READ_ERROR);
            return false;
        }
        convert_bytes(driver.read_buffer, got);
        driver.source_size += got;
        if (got != BLOCK_SIZE) return true;
    }
}

}  // namespace

void converter_main() {
    reset_db_writer();
    platform::display_string(BANNER);
    if (!platform::command_line_names(&driver.source_name, &driver.dest_name))
        fail_with(USAGE);
    open_source();
    create_destination();
    bool streamed = platform::length_known_only_at_end(driver.source_handle);
    if (streamed) {
        report_stream();
    } else {
        measure_source();
        report_size();
    }
    emit_line_prefix();
    bool whole = streamed ? convert_stream() : convert_sized_source();
    finish_output();
    // Some file systems report lost data only when the file is closed.
    if (!platform::close_file(db_writer.dest_handle, whole)) fail_with(WRITE_ERROR);
    platform::display_string(COMPLETE);
    if (streamed) report_count();
    platform::terminate(whole ? RUN_COMPLETE : RUN_FAILED);
}

}  // namespace converter
