#include "SoundTestSupport.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {
// tests/app/sound/ of the source folder the shipped data is read from (not this file's own
// path: a compiler cache may have made that relative, and the tests change folder).
std::string HereFolder() { return SourceRoot() + "/tests/app/sound/"; }
}  // namespace

std::string SourceRoot() { return TestSourceDir(); }

void SoundFolders::SetUp() {
  setenv("ALSOFT_DRIVERS", "null", 0);
  TestFolders::SetUp();
}

std::string SoundFolders::ClipBytes(const std::string& name) const {
  return ReadFileBytes(HereFolder() + "data/" + name);
}

std::string SoundFolders::CopyClip(const std::string& name) {
  std::string bytes = ClipBytes(name);
  EXPECT_FALSE(bytes.empty()) << "missing test clip " << name;
  WriteText("assets/" + name, bytes);
  return "assets/" + name;
}

std::string SoundFolders::LogText() const { return ReadFileBytes(UserFolder() + "/log.txt"); }

int SoundFolders::CountInLog(const std::string& text) const {
  std::string log = LogText();
  int count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
  return count;
}

bool WaitFor(const std::function<bool()>& done, int deadlineMs, const std::function<void()>& step) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
  while (true) {
    if (step) step();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    SleepMs(10);
  }
}

std::string BigCommentOgg(const std::string& clip, size_t commentBytes) {
  // The clip's packets, copied: what ogg_stream_packetout answers lasts only until the next page.
  struct Packet {
    std::string data;
    ogg_int64_t granulepos;
    bool last;
  };
  std::vector<Packet> packets;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  std::memcpy(ogg_sync_buffer(&sync, static_cast<long>(clip.size())), clip.data(), clip.size());
  ogg_sync_wrote(&sync, static_cast<long>(clip.size()));
  ogg_stream_state in;
  long serial = -1;
  ogg_page page;
  while (ogg_sync_pageout(&sync, &page) == 1) {
    if (serial == -1) {
      serial = ogg_page_serialno(&page);
      ogg_stream_init(&in, static_cast<int>(serial));
    }
    ogg_stream_pagein(&in, &page);
    ogg_packet packet;
    while (ogg_stream_packetout(&in, &packet) == 1)
      packets.push_back(
          {std::string(reinterpret_cast<const char*>(packet.packet), static_cast<size_t>(packet.bytes)),
           packet.granulepos, packet.e_o_s != 0});
  }
  ogg_sync_clear(&sync);
  if (serial != -1) ogg_stream_clear(&in);
  if (packets.size() < 4) {
    ADD_FAILURE() << "the clip holds no Ogg Vorbis stream";
    return std::string();
  }

  // The comment header, of comments up to 64 KB long each, written out byte by byte (libvorbis
  // makes one 256 bytes at a time, which takes half a minute under the address sanitizer): the
  // packet type 3, "vorbis", a vendor string and the comments (each a 32-bit little-endian
  // length and its text, after their count), and the framing bit.
  const auto put32 = [](std::string& bytes, size_t value) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  const std::string vendor = "test clip";
  const size_t longest = 64 * 1024;
  const size_t count = (commentBytes + longest - 1) / longest;
  std::string header = "\x03vorbis";
  put32(header, vendor.size());
  header += vendor;
  put32(header, count);
  for (size_t left = commentBytes; left > 0;) {
    const size_t length = std::min(left, longest);
    const std::string comment = "COMMENT=" + std::string(length, 'x');
    put32(header, comment.size());
    header += comment;
    left -= length;
  }
  header += '\x01';
  ogg_packet commentPacket = {};
  commentPacket.packet = reinterpret_cast<unsigned char*>(&header[0]);
  commentPacket.bytes = static_cast<long>(header.size());
  commentPacket.packetno = 1;
  // The decoding library reads it back whole.
  {
    vorbis_info info;
    vorbis_comment comments;
    vorbis_info_init(&info);
    vorbis_comment_init(&comments);
    ogg_packet first = {};
    first.packet = reinterpret_cast<unsigned char*>(&packets[0].data[0]);
    first.bytes = static_cast<long>(packets[0].data.size());
    first.b_o_s = 1;
    EXPECT_EQ(0, vorbis_synthesis_headerin(&info, &comments, &first));
    EXPECT_EQ(0, vorbis_synthesis_headerin(&info, &comments, &commentPacket));
    EXPECT_EQ(static_cast<int>(count), comments.comments);
    vorbis_comment_clear(&comments);
    vorbis_info_clear(&info);
  }

  // The identification header on a page of its own, the comment and setup headers on pages that
  // end with them, and the audio packets on pages that end with each packet that ended one of
  // the clip's (the packets with a position), so that every page tells the position it did.
  ogg_stream_state out;
  ogg_stream_init(&out, static_cast<int>(serial));
  std::string file;
  const auto flush = [&] {
    while (ogg_stream_flush(&out, &page) != 0) {
      file.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
      file.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
  };
  for (size_t i = 0; i < packets.size(); ++i) {
    ogg_packet packet = {};
    if (i == 1) {
      packet = commentPacket;
    } else {
      packet.packet = reinterpret_cast<unsigned char*>(&packets[i].data[0]);
      packet.bytes = static_cast<long>(packets[i].data.size());
      packet.b_o_s = i == 0;
      packet.e_o_s = packets[i].last;
      packet.granulepos = i < 3 ? 0 : packets[i].granulepos;
      packet.packetno = static_cast<ogg_int64_t>(i);
    }
    ogg_stream_packetin(&out, &packet);
    if (i == 0 || i == 2 || (i > 2 && packet.granulepos != -1)) flush();
  }
  flush();
  ogg_stream_clear(&out);
  return file;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool RunsAlone() { return ::testing::UnitTest::GetInstance()->test_to_run_count() == 1; }
