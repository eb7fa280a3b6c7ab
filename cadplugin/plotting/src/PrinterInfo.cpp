/*
 * Collects the system name and the printer lists into one object and prints them as the command's
 * report. cmdPrinterInfo runs the steps in order, because PrintInfo shows just what the
 * constructor and the two printer calls have stored before it.
 */
#include "PrinterInfo.h"

#include <sys/utsname.h>

#include <fstream>

#include "arx/AcDbPlot.h"
#include "arx/AcEd.h"

namespace linewright {

CSysPrinterInfo::CSysPrinterInfo() { BuildVersionText(versionText); }

bool CSysPrinterInfo::BuildVersionText(std::string& text) {
  text = "Linux";
  struct utsname u;
  if (uname(&u) != 0) return false;
  text = u.sysname;
  // The distribution's own name, as its release file gives it.
  std::ifstream in("/etc/os-release");
  std::string line, pretty;
  while (std::getline(in, line))
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      // The key with its equals sign is 12 characters long; surrounding quotes go too, so
      // PRETTY_NAME="Name 1" gives Name 1.
      pretty = line.substr(12);
      if (pretty.size() >= 2 && (pretty.front() == '"' || pretty.front() == '\'')) pretty = pretty.substr(1, pretty.size() - 2);
    }
  if (!pretty.empty()) text += " " + pretty;
  text += std::string(" Version ") + u.release + " (Build " + u.version + ")";
  return true;
}

void CSysPrinterInfo::GetDefaultPrinterName() {
  for (const auto& p : arxPrinters())
    if (p.isDefault) defaultPrinter = p.name;
}

// Two passes keep the print system's order within each group. Names are appended, so one call per
// object is enough.
void CSysPrinterInfo::EnumAllPrinters() {
  std::vector<ArxPrinter> all = arxPrinters();
  for (bool remote : {false, true})
    for (const auto& p : all)
      if (p.remote == remote) printers.push_back(p.name);
}

int CSysPrinterInfo::PrintInfo() const {
  acutPrintf("\n您的机器为 %s", versionText.c_str());
  acutPrintf("\n缺省打印机为 [%s]", defaultPrinter.c_str());
  acutPrintf("\n您的机器安装了 %d 台打印机!", int(printers.size()));
  for (const auto& p : printers) acutPrintf("\n\t 打印机名称 [%s]", p.c_str());
  return int(printers.size());
}

void cmdPrinterInfo() {
  CSysPrinterInfo info;
  info.GetDefaultPrinterName();
  info.EnumAllPrinters();
  info.PrintInfo();
}

}  // namespace linewright
