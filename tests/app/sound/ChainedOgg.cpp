/*
 * Splits a clip into its Ogg pages and repeats them, each repetition with its own serial number
 * and a fresh page checksum, so the result decodes as a chained file.
 */
#include "ChainedOgg.h"

#include <cstdint>
#include <vector>

namespace {

uint32_t OggCrc(const std::string& page) {
  static uint32_t table[256];
  // table[0] is zero anyway, so a zero table[1] means the table is not yet built.
  if (table[1] == 0) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      table[i] = r;
    }
  }
  uint32_t crc = 0;
  for (char c : page) crc = (crc << 8) ^ table[((crc >> 24) ^ static_cast<unsigned char>(c)) & 0xFF];
  return crc;
}

void PutLe32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

std::string ChainedOgg(const std::string& clip, int links) {
  // The clip's pages: "OggS", 22 more header bytes, the segment count, the segment table, the body.
  std::vector<std::string> pages;
  for (size_t at = 0; at + 27 <= clip.size() && clip.compare(at, 4, "OggS") == 0;) {
    const size_t segments = static_cast<unsigned char>(clip[at + 26]);
    size_t size = 27 + segments;
    // Example: 2 segments of 255 and 10 make a page of 27 + 2 + 265 = 294 bytes.
    for (size_t i = 0; i < segments; ++i) size += static_cast<unsigned char>(clip[at + 27 + i]);
    pages.push_back(clip.substr(at, size));
    at += size;
  }
  std::string chained;
  for (int link = 0; link < links; ++link) {
    for (std::string page : pages) {
      PutLe32(page, 14, 0x5EA10000u + static_cast<uint32_t>(link));
      // The checksum field at 22 must be zero while the checksum is computed over the page.
      PutLe32(page, 22, 0);
      PutLe32(page, 22, OggCrc(page));
      chained += page;
    }
  }
  return chained;
}
