// memcpy, memset and strlen. The copies run as string instructions with 32-bit
// offsets, which flat real mode lets reach every block of the heap and the
// frame memory; ES has the same base as DS.
#include <cstdint>
#include <cstring>

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
    void* d = destination;
    const void* s = source;
    size_t words = count / 4;
    size_t rest = count % 4;
    asm volatile(
        "rep movsl (%%esi), %%es:(%%edi)\n\t"
        "movl %[rest], %%ecx\n\t"
        "rep movsb (%%esi), %%es:(%%edi)"
        : "+D"(d), "+S"(s), "+c"(words)
        : [rest] "r"(rest)
        : "memory");
    return destination;
}

void* memset(void* destination, int value, size_t count) {
    void* d = destination;
    const uint32_t pattern = 0x01010101u * static_cast<uint8_t>(value);
    size_t words = count / 4;
    size_t rest = count % 4;
    asm volatile(
        "rep stosl %%eax, %%es:(%%edi)\n\t"
        "movl %[rest], %%ecx\n\t"
        "rep stosb %%al, %%es:(%%edi)"
        : "+D"(d), "+c"(words)
        : "a"(pattern), [rest] "r"(rest)
        : "memory");
    return destination;
}

size_t strlen(const char* text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

}  // extern "C"
