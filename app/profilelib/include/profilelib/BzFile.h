#pragma once
// Converting a file in place between its plain and its bzip2-compressed form: the library stores
// every item's drawing compressed, and its readers unpack a stored drawing before opening it.
// A conversion writes a new file beside the old one and renames it over the path, so that a
// failure on the way leaves the original as it was; no other file is touched.
#include <cstdint>
#include <limits>
#include <string>

namespace profilelib {

// Replaces the file by its bzip2 form (100 000-byte blocks). 1 when the compressed data now lies
// at the path; 0 when the file is missing or a file cannot be written (nothing changed), |why|
// then says why.
int BzCompressFile(const std::string& path, std::string* why = nullptr);
// Replaces a bzip2 file by its contents (concatenated streams decode one after the other).
// 1 when the path now holds the plain data, and also for a file that is no bzip2 data, which
// stays as it was (a drawing stored without compression is read as stored); 0 when the file is
// missing, cannot be written, is damaged bzip2 data, or would decode to more than |largest| bytes
// (nothing changed, and nothing beyond |largest| bytes was written); |why| then says which.
int BzDecompressFile(const std::string& path, std::string* why = nullptr,
                     std::uint64_t largest = std::numeric_limits<std::uint64_t>::max());

}  // namespace profilelib
