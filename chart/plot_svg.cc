#include "chart/plot_svg.h"

#include <cstdio>
#include <string_view>
#include <type_traits>

namespace varo {

namespace {

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

std::string ColorText(Color color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(color & 0xFFFFFF));
  return text;
}

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool IsContinuation(unsigned char byte, unsigned char least = 0x80, unsigned char most = 0xBF) {
  return byte >= least && byte <= most;
}

// The length of the UTF-8 sequence at the front of text (1 to 4), or 0 when
// it is none; then skipped is the length of its longest well-formed start (at
// least 1), which one U+FFFD stands for.
std::size_t Utf8Sequence(std::string_view text, std::size_t& skipped) {
  const auto lead = static_cast<unsigned char>(text[0]);
  skipped = 1;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // The second byte's range rules out overlong forms, surrogates and code
  // points beyond U+10FFFF.
  unsigned char least = 0x80;
  unsigned char most = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) least = 0xA0;
    if (lead == 0xED) most = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) least = 0x90;
    if (lead == 0xF4) most = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= text.size() || !IsContinuation(static_cast<unsigned char>(text[i]), least, most)) {
      return 0;
    }
    least = 0x80;
    most = 0xBF;
    skipped = i + 1;
  }
  return length;
}

// Text as XML character data, whatever its bytes (a file name may hold any):
// markup characters escaped, control characters that XML 1.0 does not allow
// as "?", and every byte that is no part of a UTF-8 character, as well as the
// noncharacters U+FFFE and U+FFFF, as U+FFFD.
std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::size_t skipped = 0;
    const std::size_t length = Utf8Sequence(text, skipped);
    if (length == 0) {
      out += kReplacement;
      text.remove_prefix(skipped);
      continue;
    }
    const std::string_view character = text.substr(0, length);
    text.remove_prefix(length);
    if (character == "\xEF\xBF\xBE" || character == "\xEF\xBF\xBF") {
      out += kReplacement;
      continue;
    }
    switch (character[0]) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        if (static_cast<unsigned char>(character[0]) < 0x20) {
          out += '?';
        } else {
          out += character;
        }
    }
  }
  return out;
}

const char* AnchorText(PlotAnchor anchor) {
  switch (anchor) {
    case PlotAnchor::kMiddle:
      return "middle";
    case PlotAnchor::kEnd:
      return "end";
    case PlotAnchor::kStart:
      break;
  }
  return "start";
}

// The attribute name="value", after a blank.
std::string Attr(const char* name, const std::string& value) {
  return std::string(" ") + name + R"(=")" + value + '"';
}

void Append(std::string& out, const PlotShape& shape) {
  std::visit(
      [&out](const auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, PlotRect>) {
          out += "<rect" + Attr("x", Number(s.x)) + Attr("y", Number(s.y)) +
                 Attr("width", Number(s.width)) + Attr("height", Number(s.height)) +
                 Attr("fill", ColorText(s.fill)) + "/>\n";
        } else if constexpr (std::is_same_v<T, PlotLine>) {
          out += "<line" + Attr("x1", Number(s.x1)) + Attr("y1", Number(s.y1)) +
                 Attr("x2", Number(s.x2)) + Attr("y2", Number(s.y2)) +
                 Attr("stroke", ColorText(s.color)) + "/>\n";
        } else if constexpr (std::is_same_v<T, PlotPolyline>) {
          std::string points;
          for (std::size_t i = 0; i < s.points.size(); ++i) {
            if (i > 0) points += ' ';
            points += Number(s.points[i].first) + "," + Number(s.points[i].second);
          }
          out += "<polyline" + Attr("fill", "none") + Attr("stroke", ColorText(s.color)) +
                 Attr("points", points) + "/>\n";
        } else if constexpr (std::is_same_v<T, PlotMarker>) {
          out += "<circle" + Attr("cx", Number(s.x)) + Attr("cy", Number(s.y)) +
                 Attr("r", Number(s.radius)) + Attr("fill", "none") +
                 Attr("stroke", ColorText(s.color)) + Attr("stroke-width", "1.5") + "/>\n";
        } else {
          out += "<text" + Attr("x", Number(s.x)) + Attr("y", Number(s.y)) +
                 Attr("font-size", Number(s.size)) + Attr("fill", ColorText(s.color)) +
                 Attr("text-anchor", AnchorText(s.anchor)) +
                 (s.bold ? Attr("font-weight", "bold") : "") + ">" + Escaped(s.text) + "</text>\n";
        }
      },
      shape);
}

}  // namespace

std::string PlotSvg(const PlotDrawing& drawing) {
  const std::string width = std::to_string(drawing.width);
  const std::string height = std::to_string(drawing.height);
  std::string out = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                    "\n";
  out += "<svg" + Attr("xmlns", "http://www.w3.org/2000/svg") + Attr("width", width) +
         Attr("height", height) + Attr("viewBox", "0 0 " + width + " " + height) +
         Attr("font-family", "DejaVu Sans, sans-serif") + Attr("shape-rendering", "crispEdges") +
         ">\n";
  for (const PlotShape& shape : drawing.shapes) Append(out, shape);
  out += "</svg>\n";
  return out;
}

}  // namespace varo
