// Helpers shared by the game tests: small catalogues and byte writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/TBaseBuffer.h"

// A "stages.xml" whose stages table has stages of the given level counts, and whose
// stagesusual table has one stage of `usual` levels (none when 0).
inline std::string StagesXml(const std::vector<int>& stageLevels, int usual) {
  std::string xml = "<root><stages folder='pics/'>";
  int n = 0;
  for (int levels : stageLevels) {
    xml += "<stage>";
    for (int i = 0; i < levels; ++i) xml += "<level filename='l" + std::to_string(n++) + ".png'/>";
    xml += "</stage>";
  }
  xml += "</stages>";
  if (usual > 0) {
    xml += "<stagesusual folder='pics/'><stage>";
    for (int i = 0; i < usual; ++i) xml += "<level filename='u" + std::to_string(i) + ".png'/>";
    xml += "</stage></stagesusual>";
  }
  return xml + "</root>";
}

// Little-endian byte writers for layouts spelled out in tests.
struct Bytes {
  std::vector<uint8_t> data;
  Bytes& U8(int v) {
    data.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Bytes& U16(int v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  Bytes& I32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) U8(static_cast<int>((u >> (8 * i)) & 0xFF));
    return *this;
  }
  Bytes& Str(const std::string& s) {
    U16(static_cast<int>(s.size()));
    for (char c : s) U8(static_cast<unsigned char>(c));
    return *this;
  }
  // The file: CRC-32 (start 0) of the data, then the data.
  std::string WithCheck() const {
    uint32_t crc = data.empty() ? 0 : Crc32Update(0, data.data(), data.size());
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((crc >> (8 * i)) & 0xFF));
    out.append(data.begin(), data.end());
    return out;
  }
  std::string Plain() const { return std::string(data.begin(), data.end()); }
};
