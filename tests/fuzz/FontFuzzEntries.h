// The fuzz entry point of the font descriptor language. libFuzzer drives it from
// fuzz_fontdescriptor.cpp (-DVENDIRA_FUZZ=ON, clang only), and the replay test
// (tests/graphics/fonts/FontFuzzReplayTest.cpp) runs it on the game's descriptors, the
// every-command fixture and damaged copies of them in every normal test run. It must return in
// bounded time and memory whatever the bytes are.
//
// It works in the current folder: the bytes become "assets/fonts/fuzz.txt" beside whatever
// atlases the caller put there, and a font is built from them, realised at several sizes,
// scales and tags, measured and laid out (and drawn, when a renderer is set).
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <list>
#include <memory>
#include <string>

#include "graphics/RenderContext.h"
#include "graphics/fonts/ImageFont.h"

inline void FuzzFontDescriptor(const uint8_t* data, size_t size) {
  {
    std::ofstream out("assets/fonts/fuzz.txt", std::ios::binary | std::ios::trunc);
    if (size) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ImageFont font("fonts/fuzz.txt");
  const std::wstring texts[] = {L"AV Wa'b", std::wstring(L"\x0416\x0451 \x00e9\x20ac") + L"\x4e00",
                                std::wstring(L"A\0\xFFFF\x0141", 4)};
  const bool draw = GetSdlRenderer() != nullptr;
  const uint32_t colour = 0xFF808080u;
  std::list<FontGlyphBox> boxes;
  int32_t width = 0;
  const int32_t sizes[] = {font.GetDefaultPointSize(), 7};
  for (float scale : {1.0f, 0.5f}) {
    for (int32_t pointSize : sizes) {
      font.SetScale(scale);
      font.SetPointSize(pointSize);
      for (const std::wstring& text : texts) {
        font.GetStringWidthW(text);
        font.GetStringWidth(text);
        font.DrawStringW(3, 20, &text, &colour, nullptr, &boxes, &width, draw);
        font.DrawString(3, 20, &text, &colour, nullptr, nullptr, nullptr, false);
      }
      font.GetAscent();
      font.GetLineSpacing();
    }
  }
  font.AddTag("bold");
  font.GetCharWidthAfterW(L'B', L'A');
  font.GetDefineText("letters");
  std::unique_ptr<TMyFont> copy(font.Duplicate());
  copy->GetStringWidthW(texts[0]);
}
