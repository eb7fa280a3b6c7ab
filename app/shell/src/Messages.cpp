/*
 * Shows text in the registered window's message box; without a window, prints to stderr and
 * returns kIdOk whatever |type| asks.
 */
#include "pylex/Messages.h"

#include <calccore/QUNGlobalInfos.h>

#include <cstdio>

namespace pylex {

int ShowMessage(const std::string& text, unsigned type) {
  if (QUNGlobalWindowFunc* w = QUNGlobalInfos::m_gWindowFunc) return w->MessageBox(text, type, 0);
  std::fprintf(stderr, "%s\n", text.c_str());
  return kIdOk;
}

}  // namespace pylex
