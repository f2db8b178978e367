// make_dos_zip OUT.ZIP YYYY-MM-DD [--text] NAME=FILE ...
// Writes the DOS download: each FILE stored under its 8.3 NAME, in the order
// given, all dated YYYY-MM-DD at noon; --text before an entry converts that
// file from UTF-8 with LF to code page 850 with CR LF. The archive is written
// beside OUT.ZIP and renamed, so that a failed run leaves no part of one.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/dos_text.h"
#include "tools/zip_writer.h"

namespace {

// The returned 1 is the exit status, so main can report a problem and leave in a single return
// statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "make_dos_zip: %s\n", message.c_str());
    return 1;
}

// Replaces whatever `bytes` held. An empty file succeeds and gives an empty vector; a file that
// cannot be opened leaves the vector untouched.
bool readWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool parseDate(const std::string& text, tools::DosTime& time) {
    int year = 0, month = 0, day = 0;
    char rest = 0;
    // The final %c is there to catch trailing characters: "1998-09-01x" makes four conversions and
    // is refused, while a clean date makes exactly three.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3)
        return false;
    // A DOS date stores the year as seven bits counted from 1980, so 1980 + 127 = 2107 is the last
    // one that fits.
    if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    time = {year, month, day, 12, 0, 0};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return fail("usage: make_dos_zip OUT.ZIP YYYY-MM-DD [--text] NAME=FILE ...");
    const std::string out = argv[1];
    tools::DosTime time;
    if (!parseDate(argv[2], time))
        return fail(std::string("not a date from 1980 to 2107 as YYYY-MM-DD: ") + argv[2]);
    std::vector<tools::ZipEntry> entries;
    bool text = false;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--text") {
            text = true;
            continue;
        }
        // The first '=' splits the argument, so a path may contain more of them: "A.TXT=x=y" reads
        // the file "x=y".
        const size_t equals = arg.find('=');
        if (equals == std::string::npos)
            return fail("not NAME=FILE: " + arg);
        tools::ZipEntry entry;
        entry.name = arg.substr(0, equals);
        const std::string path = arg.substr(equals + 1);
        if (!tools::isDosFileName(entry.name))
            return fail("not an 8.3 DOS name in capitals: " + entry.name);
        for (const tools::ZipEntry& earlier : entries) {
            if (earlier.name == entry.name)
                return fail("named twice: " + entry.name);
        }
        if (!readWhole(path, entry.contents))
            return fail("cannot read " + path);
        if (text) {
            std::string converted;
            std::string error;
            if (!tools::dosText(std::string(entry.contents.begin(), entry.contents.end()),
                                converted, error))
                return fail(path + ", " + error);
            entry.contents.assign(converted.begin(), converted.end());
            entry.text = true;
            // The flag covers one entry only; the next file is stored as it is unless --text is
            // given again.
            text = false;
        }
        entries.push_back(std::move(entry));
    }
    // `text` is still set here only when --text was the last argument, with no entry after it.
    // That is refused even if earlier entries were read.
    if (entries.empty() || text)
        return fail("nothing to put in " + out);
    const std::vector<uint8_t> archive = tools::zipArchive(entries, time);
    // A name in the same directory lets the rename replace OUT.ZIP without copying between file
    // systems.
    const std::string temporary = out + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(archive.data()),
                   static_cast<std::streamsize>(archive.size()));
        file.close();
        // Tested after close, since buffered bytes may fail to reach the disk only then. A failed
        // open also shows up here.
        if (!file) {
            std::filesystem::remove(temporary);
            return fail("cannot write " + temporary);
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, out, error);
    if (error) {
        std::filesystem::remove(temporary);
        return fail("cannot rename " + temporary + " to " + out + ": " + error.message());
    }
    return 0;
}
