#include "platform/host/host.h"
#include "platform/services.h"

int main(int argc, char** argv) {
    host::keep_arguments(argc, argv);
    platform::program_main();
    return 0;  // not reached: the program ends through terminate()
}
