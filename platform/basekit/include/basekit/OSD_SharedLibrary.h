#pragma once
// Loads a shared library by path and finds its entry points (dlopen underneath).
#include <string>

enum OSD_LoadMode { OSD_RTLD_LAZY = 1, OSD_RTLD_NOW = 2 };

class OSD_SharedLibrary {
 public:
  using Function = void (*)();

  OSD_SharedLibrary() = default;
  explicit OSD_SharedLibrary(const char* name) : m_name(name ? name : "") {}
  OSD_SharedLibrary(const OSD_SharedLibrary&) = delete;
  OSD_SharedLibrary& operator=(const OSD_SharedLibrary&) = delete;
  // Closes the library if it is still open.
  ~OSD_SharedLibrary();

  void SetName(const char* name) { m_name = name ? name : ""; }
  const char* Name() const { return m_name.c_str(); }

  // Opens the named library; false with DlError() set on failure. Opening again first closes.
  bool DlOpen(OSD_LoadMode mode = OSD_RTLD_LAZY);
  // The entry point of that name, or null (DlError() then says why).
  Function DlSymFind(const char* symbol) const;
  // The same as a data address.
  void* DlSymAddress(const char* symbol) const;
  void DlClose();
  bool IsOpen() const noexcept { return m_handle != nullptr; }
  // Text of the last failure, empty when the last call succeeded.
  const char* DlError() const { return m_error.c_str(); }

 private:
  std::string m_name;
  void* m_handle = nullptr;
  mutable std::string m_error;
};
