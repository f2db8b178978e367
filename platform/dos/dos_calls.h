// The DOS, BIOS and processor operations the DOS side uses, as inline machine
// code. DOS takes its buffers as 16-bit offsets in the program's segment, so
// every buffer handed to it must lie in the first 64 KB.
#pragma once

#include <cstdint>

namespace dos {

struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    bool carry = false;  // DOS's failure flag
};

// INT 21h with DS = ES = the program's segment.
inline void int21(Registers& r) {
    bool carry;
    asm volatile("int $0x21"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(carry)
                 :
                 : "memory", "si", "di");
    r.carry = carry;
}

// A pointer below 64 KB of the segment as DOS wants it.
inline uint16_t lowOffset(const void* p) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

inline uint16_t codeSegment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// Offset from the program's segment of linear address `linear`, which must lie
// above the segment's start; flat real mode lets 32-bit offsets reach it.
inline uint8_t* linearPointer(uint32_t linear) {
    return reinterpret_cast<uint8_t*>(linear - (static_cast<uint32_t>(codeSegment()) << 4));
}

// Reads `count` bytes from segment:offset, anywhere in the first megabyte.
inline void copyFromSegment(uint16_t segment, uint16_t offset, void* destination, uint16_t count) {
    uint8_t* to = static_cast<uint8_t*>(destination);
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t byte;
        asm volatile("movw %[segment], %%fs\n\tmovb %%fs:(%k[at]), %[byte]"
                     : [byte] "=q"(byte)
                     : [segment] "r"(segment), [at] "r"(static_cast<uint32_t>(offset + i))
                     : "memory");
        to[i] = byte;
    }
    asm volatile("movw %%cs, %%ax\n\tmovw %%ax, %%fs" ::: "ax");
}

// An interrupt vector, as segment << 16 | offset.
inline uint32_t getVector(uint8_t vector) {
    uint16_t segment, offset;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %%ax\n\tpopw %%es"
                 : "=a"(segment), "=b"(offset)
                 : "a"(static_cast<uint16_t>(0x3500 | vector))
                 : "cc", "memory");
    return static_cast<uint32_t>(segment) << 16 | offset;
}

inline void setVector(uint8_t vector, uint32_t farPointer) {
    asm volatile("pushw %%ds\n\tmovw %%cx, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(static_cast<uint16_t>(0x2500 | vector)),
                   "d"(static_cast<uint16_t>(farPointer)),
                   "c"(static_cast<uint16_t>(farPointer >> 16))
                 : "cc", "memory");
}

// A vector pointing at `handler` in this program.
inline uint32_t vectorTo(const void* handler) {
    return static_cast<uint32_t>(codeSegment()) << 16 | lowOffset(handler);
}

[[noreturn]] inline void terminate(uint8_t status) {
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | status)));
    __builtin_unreachable();
}

}  // namespace dos
