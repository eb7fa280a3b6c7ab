/*
 * Loads a shared library by name, looks up symbols in it and unloads it. One handle is held at a
 * time, and a failing call leaves its reason in m_error.
 */
#include <basekit/OSD_SharedLibrary.h>

#include <dlfcn.h>

OSD_SharedLibrary::~OSD_SharedLibrary() { DlClose(); }

bool OSD_SharedLibrary::DlOpen(OSD_LoadMode mode) {
  DlClose();
  if (m_name.empty()) {
    m_error = "no library name given";
    return false;
  }
  dlerror();
  m_handle = dlopen(m_name.c_str(), mode == OSD_RTLD_NOW ? RTLD_NOW : RTLD_LAZY);
  if (!m_handle) {
    const char* why = dlerror();
    m_error = why ? why : ("cannot open " + m_name);
    return false;
  }
  m_error.clear();
  return true;
}

void* OSD_SharedLibrary::DlSymAddress(const char* symbol) const {
  if (!m_handle) {
    m_error = "library not open";
    return nullptr;
  }
  if (!symbol) {
    m_error = "no symbol name given";
    return nullptr;
  }
  // A symbol may truly have a null address, so only dlerror tells failure; clearing it first drops
  // any older message.
  dlerror();
  void* address = dlsym(m_handle, symbol);
  const char* why = dlerror();
  if (why) {
    m_error = why;
    return nullptr;
  }
  m_error.clear();
  return address;
}

OSD_SharedLibrary::Function OSD_SharedLibrary::DlSymFind(const char* symbol) const {
  return reinterpret_cast<Function>(DlSymAddress(symbol));
}

void OSD_SharedLibrary::DlClose() {
  if (!m_handle) return;
  if (dlclose(m_handle) != 0) {
    const char* why = dlerror();
    m_error = why ? why : "cannot close library";
  }
  // The handle is dropped even when dlclose fails, so a later call does not close it again.
  m_handle = nullptr;
}
