/*
 * Binds the platform's main, start and frame entry points to the intro, passing LOOP.
 */
#include "intro/driver.h"
#include "platform/services.h"

void platform::program_main() { intro::intro_main(intro::LOOP); }
void platform::program_start() { intro::intro_start(); }
void platform::program_frame() { intro::intro_frame(intro::LOOP); }
