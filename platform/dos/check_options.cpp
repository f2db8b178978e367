/*
 * Turns the command tail into CheckOptions, or into a message that names the word it refused.
 * parseCommandTail splits the tail at spaces and tabs, compares each word with the option names
 * through matches, and reads the numbers after the colons with readNumber. The first bad word ends
 * the parse through fail, with the options before it already stored.
 */
#include "platform/dos/check_options.h"

namespace dos {

const char* const CHECK_USAGE =
    "Kelvinos 2: o show nao tem opcoes. Para testes:\n"
    "  /CHECK      grava CHECK.TXT (digests de cada quadro e paleta)\n"
    "              e CHECK.FNT (a fonte)\n"
    "  /KEY:N:B    com /CHECK: poe o byte B no teclado antes do quadro N\n"
    "  /CTRLC:N    com /CHECK: Ctrl-C antes do quadro N\n"
    "  /BREAK:N    com /CHECK: Ctrl-Break antes do quadro N\n"
    "  /TIME       grava TIME.TXT (quantos tiques o show se atrasou)\n";

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Appends `text` to the message buffer, always leaving it terminated.
void append(char* message, int capacity, int& used, const char* text, int count = -1) {
    // A negative count copies up to the terminator; words of the tail have none, so they come with
    // their length. One byte stays free for the terminator, and text that does not fit is cut.
    for (int i = 0; (count < 0 ? text[i] != '\0' : i < count) && used + 1 < capacity; ++i)
        message[used++] = text[i];
    message[used] = '\0';
}

bool fail(char* message, int capacity, const char* what, const char* word, int wordLength) {
    int used = 0;
    // append stores a terminator even when nothing fits, so a buffer of no size must not reach it.
    if (capacity <= 0)
        return false;
    append(message, capacity, used, what);
    append(message, capacity, used, word, wordLength);
    append(message, capacity, used, ". Use KELVINOS /? para ajuda.\n");
    return false;
}

// A decimal number from `at` up to `end` or `stop`; false if it is empty,
// not a number or above `highest`.
bool readNumber(const char*& at, const char* end, char stop, int32_t highest, int32_t& value) {
    value = 0;
    const char* start = at;
    while (at < end && *at != stop) {
        if (*at < '0' || *at > '9')
            return false;
        value = value * 10 + (*at - '0');
        // Tested after every digit, so value never grows past ten times `highest` plus 9 and
        // cannot overflow with the limits used here.
        if (value > highest)
            return false;
        ++at;
    }
    return at > start;
}

// `name` must be in capitals, as only the word is converted. /key:5:65 matches /KEY, while /KEYS
// does not.
bool matches(const char* word, int length, const char* name) {
    int i = 0;
    for (; name[i] != '\0'; ++i) {
        if (i >= length || upper(word[i]) != name[i])
            return false;
    }
    return i == length || word[i] == ':';
}

constexpr int32_t HIGHEST_FRAME = 1000000;

}  // namespace

bool parseCommandTail(const char* tail, int length, CheckOptions& options, char* message,
                      int capacity) {
    options = CheckOptions{};
    bool needsCheck = false;
    const char* const end = tail + (length < 0 ? 0 : length);
    for (const char* at = tail; at < end;) {
        if (*at == ' ' || *at == '\t') {
            ++at;
            continue;
        }
        const char* word = at;
        while (at < end && *at != ' ' && *at != '\t')
            ++at;
        const int wordLength = static_cast<int>(at - word);
        // `value` ends up just past the first colon, or at the word's end if there is none.
        const char* value = word;
        while (value < at && *value != ':')
            ++value;
        if (value < at)
            ++value;  // past the colon
        if (matches(word, wordLength, "/?")) {
            // Parsing goes on after a help request, so a bad word later in the tail is still
            // refused.
            options.help = true;
        } else if (matches(word, wordLength, "/CHECK") && value == at) {
            options.check = true;
        } else if (matches(word, wordLength, "/TIME") && value == at) {
            options.time = true;
        } else if (matches(word, wordLength, "/KEY")) {
            int32_t frame = 0;
            int32_t byte = 0;
            // For /KEY:5:65, v stops at the second colon with frame 5, steps over it and reads 65.
            // /KEY:5 fails because v is already at the end.
            const char* v = value;
            if (value == at || !readNumber(v, at, ':', HIGHEST_FRAME, frame) || v == at ||
                (++v, !readNumber(v, at, ' ', 255, byte))) {
                return fail(message, capacity,
                            "Opcao invalida (use /KEY:N:B, B de 0 a 255): ", word, wordLength);
            }
            if (options.keyCount == CHECK_KEY_CAPACITY)
                return fail(message, capacity, "Teclas demais: ", word, wordLength);
            options.keys[options.keyCount++] = {frame, static_cast<uint8_t>(byte)};
            needsCheck = true;
        } else if (matches(word, wordLength, "/CTRLC") || matches(word, wordLength, "/BREAK")) {
            int32_t frame = 0;
            // A repeated option replaces the earlier frame, as each kind of break has just one.
            const char* v = value;
            if (value == at || !readNumber(v, at, ' ', HIGHEST_FRAME, frame))
                return fail(message, capacity, "Opcao invalida (falta o quadro): ", word,
                            wordLength);
            (upper(word[1]) == 'C' ? options.ctrlCFrame : options.ctrlBreakFrame) = frame;
            needsCheck = true;
        } else {
            return fail(message, capacity, "Opcao desconhecida: ", word, wordLength);
        }
    }
    // Tested after the loop, so /KEY may stand before /CHECK; a help request lifts the demand.
    if (needsCheck && !options.check && !options.help) {
        int used = 0;
        append(message, capacity, used, "/KEY, /CTRLC e /BREAK so valem com /CHECK.\n");
        return false;
    }
    return true;
}

}  // namespace dos
