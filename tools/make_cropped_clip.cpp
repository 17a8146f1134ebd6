// Writes a small Theora test clip whose picture region sits inside the coded frame at an
// offset (pic_x 8, pic_y 16), which ffmpeg's encoder never produces. The picture is red on
// its left half and blue on its right; everything outside it is green, so a decoder that
// ignores the offset shows green.
//
//   make_cropped_clip <out.ogv>
#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const int kFrameW = 64, kFrameH = 48;
const int kPicX = 8, kPicY = 16, kPicW = 40, kPicH = 24;
const int kFrames = 5;

struct Yuv {
  unsigned char y, cb, cr;
};
const Yuv kRed = {81, 90, 240}, kBlue = {41, 240, 110}, kGreen = {145, 54, 34};

Yuv ColourAt(int x, int y) {
  if (x < kPicX || x >= kPicX + kPicW || y < kPicY || y >= kPicY + kPicH) return kGreen;
  return x < kPicX + kPicW / 2 ? kRed : kBlue;
}

bool WritePages(ogg_stream_state& os, FILE* out, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
    if (fwrite(page.header, 1, page.header_len, out) != static_cast<size_t>(page.header_len)) return false;
    if (fwrite(page.body, 1, page.body_len, out) != static_cast<size_t>(page.body_len)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_cropped_clip <out.ogv>\n");
    return 2;
  }
  th_info info;
  th_info_init(&info);
  info.frame_width = kFrameW;
  info.frame_height = kFrameH;
  info.pic_width = kPicW;
  info.pic_height = kPicH;
  info.pic_x = kPicX;
  info.pic_y = kPicY;
  info.fps_numerator = 10;
  info.fps_denominator = 1;
  info.aspect_numerator = 1;
  info.aspect_denominator = 1;
  info.colorspace = TH_CS_UNSPECIFIED;
  info.pixel_fmt = TH_PF_420;
  info.quality = 63;
  info.keyframe_granule_shift = 6;
  th_enc_ctx* enc = th_encode_alloc(&info);
  if (!enc) {
    std::fprintf(stderr, "encoder refused the settings\n");
    return 1;
  }
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  ogg_stream_state os;
  ogg_stream_init(&os, 0x56454e44);
  th_comment comment;
  th_comment_init(&comment);
  ogg_packet packet;
  bool first = true;
  while (th_encode_flushheader(enc, &comment, &packet) > 0) {
    ogg_stream_packetin(&os, &packet);
    if (first) WritePages(os, out, true);  // the first header alone on the first page
    first = false;
  }
  WritePages(os, out, true);

  std::vector<unsigned char> y(kFrameW * kFrameH), cb(kFrameW * kFrameH / 4), cr(kFrameW * kFrameH / 4);
  for (int j = 0; j < kFrameH; ++j)
    for (int i = 0; i < kFrameW; ++i) y[j * kFrameW + i] = ColourAt(i, j).y;
  for (int j = 0; j < kFrameH / 2; ++j)
    for (int i = 0; i < kFrameW / 2; ++i) {
      Yuv c = ColourAt(i * 2, j * 2);
      cb[j * (kFrameW / 2) + i] = c.cb;
      cr[j * (kFrameW / 2) + i] = c.cr;
    }
  th_ycbcr_buffer planes;
  planes[0] = {kFrameW, kFrameH, kFrameW, y.data()};
  planes[1] = {kFrameW / 2, kFrameH / 2, kFrameW / 2, cb.data()};
  planes[2] = {kFrameW / 2, kFrameH / 2, kFrameW / 2, cr.data()};
  for (int f = 0; f < kFrames; ++f) {
    if (th_encode_ycbcr_in(enc, planes) != 0) return 1;
    while (th_encode_packetout(enc, f == kFrames - 1, &packet) > 0) ogg_stream_packetin(&os, &packet);
    WritePages(os, out, false);
  }
  bool ok = WritePages(os, out, true);
  ok = std::fclose(out) == 0 && ok;
  ogg_stream_clear(&os);
  th_comment_clear(&comment);
  th_encode_free(enc);
  th_info_clear(&info);
  return ok ? 0 : 1;
}
