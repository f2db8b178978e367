// The part of stdio the show calls, on DOS handles: reading files in binary,
// and formatted text to standard output (handle 1, so that redirection works),
// with each "\n" written as CR LF as DOS text wants.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/dos/dos_calls.h"
#include "platform/dos/libc_internal.h"

namespace {

constexpr int OPEN_FILES = 4;
constexpr uint16_t FILE_BUFFER_BYTES = 512;
constexpr int LONGEST_NAME = 127;

}  // namespace

// An open file's handle and read buffer.
struct FILE {
    bool open;
    bool error;
    uint16_t handle;
    long bufferStart;  // file position of buffer[0]
    uint16_t length;   // bytes in buffer
    uint16_t at;       // next byte to hand out
    // In the first 64 KB, where DOS can read into it.
    uint8_t buffer[FILE_BUFFER_BYTES];
};

namespace {

FILE files[OPEN_FILES];
FILE console;  // standard output, which has no buffer of this kind

char consoleBuffer[128];
uint16_t consoleLength = 0;

FILE* stateOf(FILE* stream) {
    for (FILE& file : files) {
        if (stream == &file && file.open)
            return stream;
    }
    return nullptr;
}

void consoleFlush() {
    uint16_t written = 0;
    while (written < consoleLength) {
        dos::Registers r;
        r.ax = 0x4000;
        r.bx = 1;
        r.cx = static_cast<uint16_t>(consoleLength - written);
        r.dx = dos::lowOffset(consoleBuffer + written);
        dos::int21(r);
        if (r.carry || r.ax == 0)
            break;  // a full disk or a closed handle: the text is lost, as with any DOS program
        written = static_cast<uint16_t>(written + r.ax);
    }
    consoleLength = 0;
}

void consolePut(char c) {
    if (c == '\n')
        consolePut('\r');
    if (consoleLength == sizeof consoleBuffer)
        consoleFlush();
    consoleBuffer[consoleLength++] = c;
}

// Refills the buffer from the file's current DOS position; false at the end or on an error.
bool refill(FILE& f) {
    f.bufferStart += f.length;
    f.length = f.at = 0;
    dos::Registers r;
    r.ax = 0x3F00;
    r.bx = f.handle;
    r.cx = FILE_BUFFER_BYTES;
    r.dx = dos::lowOffset(f.buffer);
    dos::int21(r);
    if (r.carry) {
        f.error = true;
        return false;
    }
    f.length = r.ax;
    return f.length > 0;
}

struct Output {
    int count = 0;
    void put(char c) {
        consolePut(c);
        ++count;
    }
    void pad(int n, char c) {
        while (n-- > 0)
            put(c);
    }
};

// Formats one number in `base` into `digits` (reversed); returns the count.
int toDigits(unsigned long value, unsigned base, bool upperCase, char* digits) {
    const char* symbols = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    int n = 0;
    do {
        digits[n++] = symbols[value % base];
        value /= base;
    } while (value != 0);
    return n;
}

}  // namespace

extern "C" {

FILE* stdout = &console;

int vprintf(const char* format, va_list values) {
    Output out;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        const char* const start = p++;
        bool left = false;
        bool zeros = false;
        for (;; ++p) {
            if (*p == '-')
                left = true;
            else if (*p == '0')
                zeros = true;
            else
                break;
        }
        int width = 0;
        while (*p >= '0' && *p <= '9')
            width = width * 10 + (*p++ - '0');
        int precision = -1;
        if (*p == '.') {
            precision = 0;
            while (*++p >= '0' && *p <= '9')
                precision = precision * 10 + (*p - '0');
        }
        bool isLong = false;
        while (*p == 'l') {
            isLong = true;
            ++p;
        }
        char digits[24];
        const char* text = digits;
        int length = 0;
        bool negative = false;
        switch (*p) {
            case 'd':
            case 'i': {
                const long v = isLong ? va_arg(values, long) : va_arg(values, int);
                negative = v < 0;
                const unsigned long magnitude =
                    negative ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
                length = toDigits(magnitude, 10, false, digits);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                const unsigned long v =
                    isLong ? va_arg(values, unsigned long) : va_arg(values, unsigned);
                length = toDigits(v, *p == 'u' ? 10 : 16, *p == 'X', digits);
                break;
            }
            case 'c':
                digits[0] = static_cast<char>(va_arg(values, int));
                length = 1;
                break;
            case 's':
                text = va_arg(values, const char*);
                if (!text)
                    text = "(null)";
                while (text[length] && (precision < 0 || length < precision))
                    ++length;
                break;
            case '%':
                out.put('%');
                continue;
            default:
                // Not a conversion this library knows: shown as written.
                for (const char* q = start; q <= p && *q; ++q)
                    out.put(*q);
                if (!*p)
                    return out.count;
                continue;
        }
        const bool reversed = *p != 's';
        const int shown = length + (negative ? 1 : 0);
        if (!left && !(zeros && reversed))
            out.pad(width - shown, ' ');
        if (negative)
            out.put('-');
        if (!left && zeros && reversed)
            out.pad(width - shown, '0');
        for (int i = 0; i < length; ++i)
            out.put(reversed ? text[length - 1 - i] : text[i]);
        if (left)
            out.pad(width - shown, ' ');
    }
    return out.count;
}

int printf(const char* format, ...) {
    va_list values;
    va_start(values, format);
    const int count = vprintf(format, values);
    va_end(values);
    return count;
}

int fflush(FILE* stream) {
    if (!stream || stream == stdout)
        consoleFlush();
    return 0;
}

FILE* fopen(const char* name, const char* mode) {
    // Only reading is supported; the show reads its pictures and nothing else.
    if (!name || !mode || mode[0] != 'r')
        return nullptr;
    for (const char* m = mode + 1; *m; ++m) {
        if (*m != 'b' && *m != 't')
            return nullptr;
    }
    const size_t nameLength = std::strlen(name);
    if (nameLength == 0 || nameLength > LONGEST_NAME)
        return nullptr;
    int slot = 0;
    while (slot < OPEN_FILES && files[slot].open)
        ++slot;
    if (slot == OPEN_FILES)
        return nullptr;
    FILE& f = files[slot];
    // The name goes to DOS from the first 64 KB.
    static char lowName[LONGEST_NAME + 1];
    std::memcpy(lowName, name, nameLength + 1);
    dos::Registers r;
    r.ax = 0x3D00;  // open for reading
    r.dx = dos::lowOffset(lowName);
    dos::int21(r);
    if (r.carry)
        return nullptr;
    f = FILE{};
    f.open = true;
    f.handle = r.ax;
    return &f;
}

int fgetc(FILE* stream) {
    FILE* f = stateOf(stream);
    if (!f)
        return EOF;
    if (f->at == f->length && !refill(*f))
        return EOF;
    return f->buffer[f->at++];
}

size_t fread(void* destination, size_t size, size_t count, FILE* stream) {
    FILE* f = stateOf(stream);
    if (!f || size == 0 || count == 0)
        return 0;
    if (count > static_cast<size_t>(-1) / size)
        count = static_cast<size_t>(-1) / size;
    const size_t wanted = size * count;
    uint8_t* to = static_cast<uint8_t*>(destination);
    size_t done = 0;
    while (done < wanted) {
        if (f->at == f->length && !refill(*f))
            break;
        size_t n = f->length - f->at;
        if (n > wanted - done)
            n = wanted - done;
        // The destination may lie above 64 KB; the copy reaches it in flat real mode.
        std::memcpy(to + done, f->buffer + f->at, n);
        f->at = static_cast<uint16_t>(f->at + n);
        done += n;
    }
    return done / size;
}

int fseek(FILE* stream, long offset, int whence) {
    FILE* f = stateOf(stream);
    if (!f || (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END))
        return -1;
    if (whence == SEEK_CUR) {
        offset += f->bufferStart + f->at;
        whence = SEEK_SET;
    }
    if (whence == SEEK_SET && offset < 0)
        return -1;
    dos::Registers r;
    r.ax = static_cast<uint16_t>(0x4200 | whence);
    r.bx = f->handle;
    r.cx = static_cast<uint16_t>(static_cast<unsigned long>(offset) >> 16);
    r.dx = static_cast<uint16_t>(offset);
    dos::int21(r);
    if (r.carry)
        return -1;
    const long position = static_cast<long>(static_cast<unsigned long>(r.dx) << 16 | r.ax);
    if (position < 0)
        return -1;
    f->bufferStart = position;
    f->length = f->at = 0;
    return 0;
}

long ftell(FILE* stream) {
    FILE* f = stateOf(stream);
    return f ? f->bufferStart + f->at : -1;
}

int ferror(FILE* stream) {
    FILE* f = stateOf(stream);
    return f && f->error ? 1 : 0;
}

int fclose(FILE* stream) {
    FILE* f = stateOf(stream);
    if (!f)
        return EOF;
    dos::Registers r;
    r.ax = 0x3E00;
    r.bx = f->handle;
    dos::int21(r);
    f->open = false;
    return r.carry ? EOF : 0;
}

}  // extern "C"

namespace dos {

void flushConsole() {
    consoleFlush();
}

void writeConsoleText(const char* text) {
    while (*text)
        consolePut(*text++);
    consoleFlush();
}

}  // namespace dos
