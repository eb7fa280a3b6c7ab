#pragma once
// What the pane-against-book walks share: the objects the pane shows, in tree order, and showing
// one of them as a selection in the project tree does.
#include <pylex/ProjectDocument.h>
#include <pylexada/Adaptors.h>

#include <calccore/QUNGlass.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <cutplan/OptimDoc.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include <string>
#include <vector>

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

// Each example project the program folder ships in 示例, loaded as the program opens it, with its
// name; how many there were. One that cannot be read fails the test.
inline int ForEachExample(const std::filesystem::path& bin,
                          const std::function<void(QUNWallContext&, const std::string&)>& f) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(bin / "示例")) {
    if (e.path().extension() != ".cwx") continue;
    std::unique_ptr<QUNWallContext> project;
    std::unique_ptr<CXOptimDoc> optim;
    std::string error;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(pylex::LoadProjectFile(bytes, project, optim, &error)) << e.path() << ": " << error;
    if (!project) continue;
    ++n;
    f(*project, e.path().stem().string());
  }
  return n;
}
