/*
 * Points gettext and wxWidgets at Chinese texts for the whole process.
 */
#include "uiframe/ChineseTexts.h"

#include <wx/intl.h>
#include <wx/translation.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace uiframe {

bool UseChineseTexts() {
  ::setenv("LANGUAGE", "zh_CN", 1);
  const char* messages = std::setlocale(LC_MESSAGES, nullptr);
  if (!messages || !std::strcmp(messages, "C") || !std::strcmp(messages, "POSIX")) std::setlocale(LC_MESSAGES, "C.UTF-8");
  auto* translations = new wxTranslations;
  translations->SetLanguage(wxLANGUAGE_CHINESE_SIMPLIFIED);
  const bool found = translations->AddStdCatalog();
  // Set takes ownership, so nothing is deleted here; the object is installed even when no
  // catalogue was found.
  wxTranslations::Set(translations);
  return found;
}

}  // namespace uiframe
