#pragma once
// Gives a system variable the user owns back when the scope that changed it ends, on every path:
// return, exception or a cancelled prompt.
#include <cstdlib>
#include <string>

#include "arx/AcEd.h"

class SysVarGuard {
 public:
  SysVarGuard(const char* name, bool restore = true) : m_name(name), m_restore(restore) {
    acedGetVar(m_name.c_str(), &m_saved);
  }
  ~SysVarGuard() {
    if (m_restore) acedSetVar(m_name.c_str(), &m_saved);
    freeString(m_new);
    freeString(m_saved);
  }
  SysVarGuard(const SysVarGuard&) = delete;
  SysVarGuard& operator=(const SysVarGuard&) = delete;

  // Applies a short value; RTNORM, or RTERROR for a variable the host does not know.
  int set(short value) {
    freeString(m_new);
    m_new.restype = RTSHORT;
    m_new.resval.rint = value;
    return acedSetVar(m_name.c_str(), &m_new);
  }
  const resbuf& saved() const { return m_saved; }

 private:
  static void freeString(resbuf& rb) {
    if (rb.restype == RTSTR) std::free(rb.resval.rstring);
    rb.restype = 0;
  }
  std::string m_name;
  bool m_restore;
  resbuf m_new{};
  resbuf m_saved{};
};
