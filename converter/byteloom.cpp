/*
 * Starts the converter, which ends the process itself and never returns here.
 */
#include "converter/converter.h"

void platform::program_main() { converter::converter_main(); }
