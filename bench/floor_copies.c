/* The floor of a whole show: nothing but the two copies of 64,000 bytes that
   every frame makes (the scenery into the back buffer, the back buffer into
   frame memory), 2,415 times, in a process of its own. */
#include <string.h>

enum { FRAME_BYTES = 64000, FRAMES = 2415 };

static unsigned char scenery[FRAME_BYTES], back[FRAME_BYTES], video[FRAME_BYTES];

int main(void) {
    for (int frame = 0; frame < FRAMES; ++frame) {
        scenery[frame % FRAME_BYTES] = (unsigned char)frame;
        memcpy(back, scenery, FRAME_BYTES);
        __asm__ volatile("" : : "r"(back) : "memory");
        memcpy(video, back, FRAME_BYTES);
        __asm__ volatile("" : : "r"(video) : "memory");
    }
    return video[7] == 1;
}
