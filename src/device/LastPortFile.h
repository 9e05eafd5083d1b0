#pragma once
// The last-port file "Quarvix.com": 32-bit little-endian signed integers, the
// number of the port through which the instrument last identified itself,
// then the numbers of the port list at that moment. Only the first is read.
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

constexpr const char* kLastPortFileName = "Quarvix.com";

std::vector<unsigned char> EncodeLastPortFile(int portNumber, const std::vector<int>& listNumbers);
// False when fewer than four bytes are given (a file cut short counts as missing).
bool DecodeLastPortFile(const unsigned char* data, std::size_t size, int& portNumber);

bool WriteLastPortFile(const std::string& path, int portNumber, const std::vector<int>& listNumbers);
// False when the file is missing or shorter than four bytes. Temporary files
// that killed writes of it left beside it are removed first.
bool ReadLastPortFile(const std::string& path, int& portNumber);

}  // namespace qv
