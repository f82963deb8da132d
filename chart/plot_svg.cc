#include "chart/plot_svg.h"

#include <cstdio>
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

// Text as XML character data: a file name may hold any of these.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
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
        // Control characters are not allowed in XML 1.0.
        if (static_cast<unsigned char>(c) < 0x20) {
          out += '?';
        } else {
          out += c;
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
