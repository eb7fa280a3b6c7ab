/*
 * Builds up text with CRLF line ends in buffer_, converting embedded LFs only in text().
 */
#include "toolbase/CrlfWriter.h"

namespace toolbase {

CrlfWriter& CrlfWriter::line(std::string_view text) {
  buffer_.append(text);
  buffer_ += "\r\n";
  return *this;
}

CrlfWriter& CrlfWriter::text(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A CR that is not followed by an LF is kept.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // LF follows
    if (c == '\n') buffer_ += '\r';
    buffer_ += c;
  }
  return *this;
}

}  // namespace toolbase
