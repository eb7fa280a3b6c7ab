/*
 * Splits string-table entries at their first line break into status text and tooltip, and cuts
 * text by whole UTF-8 characters.
 */
#include "ControlTexts.h"

namespace linewright::controls {

namespace {

// The byte length of the first n UTF-8 characters of s.
size_t prefixBytes(const std::string& s, int n) {
  size_t i = 0;
  for (int k = 0; k < n && i < s.size(); ++k) {
    // Takes the lead byte, then its continuation bytes (10xxxxxx), so a cut never splits a
    // character.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

}  // namespace

std::string toolTipText(const std::string& entry, int maxChars) {
  const size_t nl = entry.find('\n');
  std::string tip = nl == std::string::npos ? std::string() : entry.substr(nl + 1);
  if (tip.empty()) tip = entry;
  return maxChars > 0 ? firstChars(tip, maxChars) : tip;
}

std::string firstChars(const std::string& s, int n) { return s.substr(0, prefixBytes(s, n)); }

std::string statusText(const std::string& entry) { return entry.substr(0, entry.find('\n')); }

}  // namespace linewright::controls
