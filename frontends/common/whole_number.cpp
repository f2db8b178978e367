#include "frontends/common/whole_number.h"

namespace frontend {

std::optional<long long> wholeNumber(std::string_view text) {
    // 18 digits always fit: no overflow to check.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace frontend
