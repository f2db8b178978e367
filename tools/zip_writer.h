// A ZIP archive as PKUNZIP 2.04g and every unzip since read it: files one
// after another, each deflated (or stored where deflating gains nothing), all
// with one given date and time and no other metadata, so that the same files
// always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct ZipEntry {
    std::string name;  // as it is stored: an 8.3 DOS name
    std::vector<uint8_t> contents;
    bool text = false;  // marked as text for unzip -a
};

// A date and time as DOS keeps them, to two seconds.
struct DosTime {
    int year = 1980;  // 1980 to 2107
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The archive's bytes, the entries in the order given.
std::vector<uint8_t> zipArchive(const std::vector<ZipEntry>& entries, const DosTime& time);

// True for a DOS file name: 1 to 8 characters, optionally a dot and 1 to 3
// more, of capital letters, digits and _ - only.
bool isDosFileName(const std::string& name);

}  // namespace tools
