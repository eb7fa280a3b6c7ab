#pragma once
// The report view as the kernel writes into it: each object's result texts, its captions, an RTF
// file or a whole text. The main program implements it (QUNREditViewBase adds what the property
// adaptors use); it lives here, below the kernel, so that the property model above the kernel and
// the kernel itself share it without either reaching the other's floor.
#include <sketchlib/ValueArrays.h>

#include <string>

class QUNREditInnerFunc {
 public:
  QUNREditInnerFunc() = default;
  QUNREditInnerFunc(const QUNREditInnerFunc&) = default;
  QUNREditInnerFunc& operator=(const QUNREditInnerFunc&) = default;
  virtual ~QUNREditInnerFunc();
  // Appends a step's result lines, rendered, as block |block| (odd positions).
  virtual void AddResultStrings(const QUNStringArray& lines, int block) = 0;
  // Appends a caption line in caption style as block |block| (even positions).
  virtual void AddResultText(const std::string& text, int block) = 0;
  // Loads an RTF file into the view; relative names against the program folder.
  virtual void LoadRTFFile(const std::string& fileName) = 0;
  // Replaces the whole view text.
  virtual void SetWndText(const std::string& text) = 0;
};
