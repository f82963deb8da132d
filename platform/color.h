#pragma once

#include <cstdint>

namespace varo {

// 0x00RRGGBB. The canvas stores pixels as 0xFFRRGGBB.
using Color = std::uint32_t;

constexpr Color Rgb(int r, int g, int b) {
  return (static_cast<Color>(r & 0xFF) << 16) | (static_cast<Color>(g & 0xFF) << 8) |
         static_cast<Color>(b & 0xFF);
}

// Converts a colour number as the window's layout stores it (0x00BBGGRR).
constexpr Color FromBgr(std::uint32_t bgr) {
  return Rgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
             static_cast<int>((bgr >> 16) & 0xFF));
}

constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kGray = Rgb(128, 128, 128);
constexpr Color kSilver = Rgb(192, 192, 192);
constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kAqua = Rgb(0, 255, 255);
constexpr Color kFuchsia = Rgb(255, 0, 255);
constexpr Color kBlue = Rgb(0, 0, 255);
constexpr Color kGreen = Rgb(0, 128, 0);
// The classic desktop scheme's system colours.
constexpr Color kWindowText = kBlack;
constexpr Color kBtnText = kBlack;
constexpr Color kGrayText = Rgb(109, 109, 109);
constexpr Color kScrollBar = Rgb(200, 200, 200);
// The window's own background and the group-title colour.
constexpr Color kWindowBackground = FromBgr(16448250);
constexpr Color kGroupTitle = FromBgr(13598591);

}  // namespace varo
