#include "platform/host/program_start.h"
#include "platform/host/standard_descriptors.h"
#include "platform/services.h"

int main(int argc, char** argv) {
    host::fill_closed_standard_descriptors();
    int status = host::prepare_program(argc, argv);
    if (status >= 0) return status;
    platform::program_main();
    return 0;  // not reached: the program ends through terminate()
}
