// Text inside XML (SVG pages, AppStream data): the characters markup gives a meaning to,
// written as entities.
#pragma once

#include <string>
#include <string_view>

namespace orvalis {

// Appends text with &, <, > and " as entities, so that it reads back the same as element
// content and inside an attribute's double quotes.
inline void AppendXmlEscaped(std::string& out, std::string_view text) {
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
        out += c;
    }
  }
}

inline std::string XmlEscaped(std::string_view text) {
  std::string out;
  AppendXmlEscaped(out, text);
  return out;
}

}  // namespace orvalis
