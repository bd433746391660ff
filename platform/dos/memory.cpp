// The two library routines the compiler may call on its own for block
// copies and clears. DS = ES, so plain string instructions serve.
#include <stddef.h>

extern "C" {

void* memcpy(void* dest, const void* source, size_t count) {
    void* start = dest;
    asm volatile("rep movsb" : "+D"(dest), "+S"(source), "+c"(count) : : "memory");
    return start;
}

void* memset(void* dest, int value, size_t count) {
    void* start = dest;
    asm volatile("rep stosb" : "+D"(dest), "+c"(count) : "a"(value) : "memory");
    return start;
}

}
