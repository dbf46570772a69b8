// The 100-byte header of the store's database file: what every file we write holds
// there, so that a damaged field is caught before SQLite would read the file wrongly
// (or only read it), and put right for the rows to be salvaged.
#pragma once

#include <cstddef>
#include <string>

namespace engine::kvstore {

inline constexpr size_t HEADER_SIZE = 100;

// Empty when the header is one we could have written; otherwise the first field that
// is wrong.
std::string headerProblem(const unsigned char* header);

// Rewrites every field a reader depends on to the value our files have; false when
// the bytes are too short to be a database at all.
bool repairHeader(std::string& bytes);

} // namespace engine::kvstore
