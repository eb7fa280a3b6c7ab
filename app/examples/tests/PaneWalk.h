#pragma once
// What the pane-against-book walks share: the objects the pane shows, in tree order, and showing
// one of them as a selection in the project tree does.
#include <gtest/gtest.h>

#include <pylexada/Adaptors.h>
#include <pylex/ProjectDocument.h>

#include <calccore/QUNGlass.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <cutplan/OptimDoc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The shipped example projects (the "示例" folder of |program|) by file stem, in name order, each
// loaded as the program loads it; one that cannot be read fails the test.
inline std::vector<std::pair<std::string, std::unique_ptr<QUNWallContext>>> ShippedExamples(
    const std::filesystem::path& program) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(program / "示例"))
    if (e.path().extension() == ".cwx") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<std::pair<std::string, std::unique_ptr<QUNWallContext>>> out;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::unique_ptr<QUNWallContext> project;
    std::unique_ptr<CXOptimDoc> optim;
    std::string error;
    if (pylex::LoadProjectFile(bytes.str(), project, optim, &error)) out.emplace_back(file.stem().string(), std::move(project));
    else ADD_FAILURE() << file << ": " << error;
  }
  return out;
}

// The project, its structures, their check points and the design objects.
inline std::vector<CbObject*> PaneObjects(QUNWallContext& project) {
  std::vector<CbObject*> out{&project};
  for (QUNWallStruct* s = project.GetFirstQUNWallStruct(); s; s = project.GetNextQUNWallStruct(s)) {
    out.push_back(s);
    for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c)) {
      out.push_back(c);
      for (QUNInfoBase* o = c->GetFirstQUNInfoBase(); o; o = c->GetNextQUNInfoBase(o)) out.push_back(o);
    }
  }
  return out;
}

// The glass of a fresh check point of a framed glass wall in |project|, which owns it.
inline QUNGlass* NewFramedWallGlass(QUNWallContext& project) {
  auto* s = new QUNWallStruct(&project, "结构");
  s->SetWallType("明框幕墙");
  auto* c = new QUNWallCheck(s, "点");
  return QUNGlass::Cast(c->GetTheObject(QUNGlass::Desc(), ""));
}

// What the book says of an object: its steps' captions and texts, in order.
inline std::string BookOf(QUNInfoBase& o) {
  QUNStringArray texts;
  QUNIntArray indices;
  o.GetResultText(texts, indices, 1, 1);
  std::string all;
  for (int i = 0; i < texts.length(); ++i) all += texts[i] + "\n";
  return all;
}

inline void ShowInPane(QUNWPropListEx& list, CbObject* o) {
  list.RemoveAll();
  list.GetInfoAdaptor(o);
  list.FillCWInfo(1);
}
