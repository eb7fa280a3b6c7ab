#pragma once
// PINFO: which system runs, which printer is the default and which printers are installed,
// this machine's first, then those of other machines, as the print system lists them.
#include <string>
#include <vector>

namespace linewright {

class CSysPrinterInfo {
 public:
  CSysPrinterInfo();
  // The system's name and version; false (text "Linux") when they cannot be read.
  static bool BuildVersionText(std::string& text);
  void GetDefaultPrinterName();
  void EnumAllPrinters();
  // Writes the report on the command line; the number of printers listed.
  int PrintInfo() const;

  std::string defaultPrinter;
  std::vector<std::string> printers;
  std::string versionText;
};

void cmdPrinterInfo();  // PINFO

}  // namespace linewright
