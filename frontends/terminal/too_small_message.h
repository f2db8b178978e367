// What a terminal too small for the picture shows instead: a request for a
// bigger one, wrapped and, where even that does not fit, shortened, so that it
// reads whole at any size.
#pragma once

#include <string>

namespace terminal {

// The bytes that clear a `columns` x `rows` terminal and show the request
// centred on it. No line reaches past the last column or row.
std::string tooSmallMessage(int columns, int rows);

}  // namespace terminal
