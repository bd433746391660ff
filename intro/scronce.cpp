/*
 * Binds only the platform's main entry point, running the intro with ONCE.
 */
#include "intro/driver.h"
#include "platform/services.h"

void platform::program_main() { intro::intro_main(intro::ONCE); }
