#pragma once
// The optimisation document of a project: bar and glass optimisation items and their current
// and historical-best results, in three intrusive lists with live iterators, stored in the
// project file's object archive (format version 43).
#include <basekit/MMgt.h>
#include <basekit/Relation.h>
#include <sketchlib/CbArchive.h>
#include <sketchlib/CbObject.h>
#include <sketchlib/ValueArrays.h>

#include <ctime>
#include <optional>
#include <string>

#include "cutplan/GeneProblem.h"
#include "cutplan/GlassProblem.h"
#include "cutplan/ReportSink.h"

class CXOptimDoc;
class CXOptimDocObject;
class QUNREditInnerFunc;
class QUNRTFWriter;
class CXLinearOptim;
class CXGlassOptim;
class COptimLinBestResult;
class COptimLinCurResult;
class COptimGlassBestResult;
class COptimGlassCurResult;

namespace cutplan {
// The format version the optimiser's objects write.
constexpr int kOptimFormatVersion = 43;

struct DocObjectList {
  using Owner = CXOptimDoc;
  using Member = CXOptimDocObject;
  static basekit::RelationHead<Member>& head(Owner* o);
  static basekit::RelationLink<Owner, Member>& link(Member* m);
};
struct DocBarList {
  using Owner = CXOptimDoc;
  using Member = CXLinearOptim;
  static basekit::RelationHead<Member>& head(Owner* o);
  static basekit::RelationLink<Owner, Member>& link(Member* m);
};
struct DocGlassList {
  using Owner = CXOptimDoc;
  using Member = CXGlassOptim;
  static basekit::RelationHead<Member>& head(Owner* o);
  static basekit::RelationLink<Owner, Member>& link(Member* m);
};

// Converts between the solvers' rows and the archive's arrays of real arrays.
QUNADoubleArray ToArray(const DoubleRows& rows);
DoubleRows FromArray(const QUNADoubleArray& array);
}  // namespace cutplan

#define CUTPLAN_DECLARE_CLASS(Class)                              \
 public:                                                          \
  static void* operator new(std::size_t size) { return MMgt::Allocate(size); } \
  static void* operator new(std::size_t, void* place) { return place; } \
  static void operator delete(void* block) { MMgt::Free(block); }  \
  CB_DECLARE_RUNTIME(Class)                                       \
  CB_DECLARE_REGISTRATION(Class)

class CXOptimDoc : public CbObject {
  CUTPLAN_DECLARE_CLASS(CXOptimDoc)

 public:
  CXOptimDoc() = default;
  // Takes over all three lists of the other document, which is left empty.
  explicit CXOptimDoc(CXOptimDoc* other);
  ~CXOptimDoc() override;
  CXOptimDoc(const CXOptimDoc&) = delete;
  CXOptimDoc& operator=(const CXOptimDoc&) = delete;

  void Serialize(CbArchive& ar) override;
  void SerializeRelations(CbArchive& ar, CbObjectTable* table) override;
  int GetVersion() const { return m_nVersion; }

  BASEKIT_ONE_TO_MANY_MEMBERS(XOptimDocObject, cutplan::DocObjectList)
  BASEKIT_ONE_TO_MANY_MEMBERS(XLinearOptim, cutplan::DocBarList)
  BASEKIT_ONE_TO_MANY_MEMBERS(XGlassOptim, cutplan::DocGlassList)

  using XOptimDocObjectIterator = basekit::RelationIterator<cutplan::DocObjectList>;
  using XLinearOptimIterator = basekit::RelationIterator<cutplan::DocBarList>;
  using XGlassOptimIterator = basekit::RelationIterator<cutplan::DocGlassList>;

  basekit::RelationHead<CXOptimDocObject> m_objects;
  basekit::RelationHead<CXLinearOptim> m_bars;
  basekit::RelationHead<CXGlassOptim> m_glasses;

 private:
  int m_nVersion = cutplan::kOptimFormatVersion;
};

class CXOptimDocObject : public CbObject {
  CUTPLAN_DECLARE_CLASS(CXOptimDocObject)

 public:
  explicit CXOptimDocObject(CXOptimDoc* doc);
  // Takes the other's place in the object list; the other is left unlinked.
  explicit CXOptimDocObject(CXOptimDocObject* other);
  ~CXOptimDocObject() override;
  CXOptimDoc* GetXOptimDoc() const { return m_docLink.owner; }
  void Serialize(CbArchive& ar) override;
  int GetVersion() const { return m_nVersion; }
  int GetObjectIndex() const { return m_nIndex; }
  void SetObjectIndex(int index) { m_nIndex = index; }

  basekit::RelationLink<CXOptimDoc, CXOptimDocObject> m_docLink;

 protected:
  CXOptimDocObject() = default;
  int m_nVersion = cutplan::kOptimFormatVersion;
  int m_nIndex = 0;
};

// ----------------------------------------------------------------------------------------------
// Results

class COptimResult : public CXOptimDocObject {
  CUTPLAN_DECLARE_CLASS(COptimResult)

 public:
  COptimResult(CXOptimDoc* doc, const std::string& desc);
  explicit COptimResult(COptimResult* other);
  double GetDFitness() const { return m_fitness; }
  void SetDFitness(double f) { m_fitness = f; }
  const std::string& GetDesc() const { return m_desc; }
  void SetDesc(const std::string& d) { m_desc = d; }
  long GetTickCount() const { return m_time; }
  void SetCurrentTime(long t) { m_time = t; }
  double GetPrice() const { return m_price; }
  void SetPrice(double p) { m_price = p; }
  void Serialize(CbArchive& ar) override;

 protected:
  COptimResult();
  double m_fitness = 0;
  std::string m_desc;
  long m_time = 0;
  double m_price = 0;
};

namespace cutplan {
// One block of a report: its text, its index in the report view, its line style (-1 caption,
// 1 body text).
struct ReportBlock {
  std::string text;
  int block;
  int style;
};
}  // namespace cutplan

class COptimLinResult : public COptimResult {
  CUTPLAN_DECLARE_CLASS(COptimLinResult)

 public:
  COptimLinResult(CXOptimDoc* doc, const std::string& desc) : COptimResult(doc, desc) {}
  explicit COptimLinResult(COptimLinResult* other);
  const cutplan::DoubleRows& GetResult() const { return m_rows; }
  // Stores the plan rows, each sorted longest first.
  void SetResult(const cutplan::DoubleRows& rows);
  // The distinct cutting patterns in order of their first bar, with their numbers of bars.
  void GetRealResult(cutplan::DoubleRows& patterns, QUNIntArray& counts) const;
  virtual int DrawEmfString(QZUtil::String& out, double longest, double stockLength,
                            const QUNDoubleArray& lengths, const QUNIntArray& numbers) const;
  virtual void GetResultText(QUNStringArray& lines, QUNIntArray& styles, int numbered, int enabled) const;
  virtual void SetResultToView(cutplan::ReportView* view, int enabled) const;
  // The same into the kernel's report view.
  void SetResultToView(QUNREditInnerFunc* view, int enabled) const;
  // Writes the result file; true when it is in place (a failure has been told through the
  // message sink).
  virtual bool WriteRTF(const std::string& displayTemplate, const std::string& path) const;
  // The same with the display template of the calculation-book settings.
  bool WriteRTF(const QUNRTFWriter& writer, const std::string& path) const;
  // The item whose problem the report reads: the current or historical-best link.
  virtual CXLinearOptim* GetItem() const { return nullptr; }
  // Whether the plan was made from the item's data as it is now (no item: nothing to differ).
  bool IsFromCurrentData() const;
  void Serialize(CbArchive& ar) override;

 protected:
  COptimLinResult() = default;
  cutplan::DoubleRows m_rows;

 private:
  std::vector<cutplan::ReportBlock> Report(bool numbered, bool view) const;
};

class COptimLinBestResult : public COptimLinResult {
  CUTPLAN_DECLARE_CLASS(COptimLinBestResult)

 public:
  explicit COptimLinBestResult(CXLinearOptim* item);
  explicit COptimLinBestResult(COptimLinBestResult* other);
  ~COptimLinBestResult() override;
  void CopyFrom(const COptimLinCurResult* cur);
  bool GetCanSave() const { return m_canSave; }
  void SetCanSave(bool on) { m_canSave = on; }
  CXLinearOptim* GetXLinearOptim() const { return m_item; }
  CXLinearOptim* GetItem() const override { return m_item; }
  void Serialize(CbArchive& ar) override;

  bool m_canSave = true;
  CXLinearOptim* m_item = nullptr;

 private:
  COptimLinBestResult() = default;
};

class COptimLinCurResult : public COptimLinResult {
  CUTPLAN_DECLARE_CLASS(COptimLinCurResult)

 public:
  explicit COptimLinCurResult(CXLinearOptim* item);
  ~COptimLinCurResult() override;
  CXLinearOptim* GetXLinearOptim() const { return m_item; }
  CXLinearOptim* GetItem() const override { return m_item; }
  void Serialize(CbArchive& ar) override;

  CXLinearOptim* m_item = nullptr;

 private:
  COptimLinCurResult() = default;
};

class COptimGlassResult : public COptimResult {
  CUTPLAN_DECLARE_CLASS(COptimGlassResult)

 public:
  COptimGlassResult(CXOptimDoc* doc, const std::string& desc) : COptimResult(doc, desc) {}
  explicit COptimGlassResult(COptimGlassResult* other);
  const CXGlassOptimResult& GetResult() const { return m_result; }
  // Takes the layouts, total sheet count, run fitness and run price.
  void SetResult(const CXGlassOptimResult& r);
  virtual void GetResultText(QUNStringArray& lines, QUNIntArray& styles, int numbered, int enabled) const;
  virtual void SetResultToView(cutplan::ReportView* view, int enabled) const;
  // The same into the kernel's report view.
  void SetResultToView(QUNREditInnerFunc* view, int enabled) const;
  // Writes the result file; true when it is in place (a failure has been told through the
  // message sink).
  virtual bool WriteRTF(const std::string& displayTemplate, const std::string& path) const;
  // The same with the display template of the calculation-book settings.
  bool WriteRTF(const QUNRTFWriter& writer, const std::string& path) const;
  virtual CXGlassOptim* GetItem() const { return nullptr; }
  // Whether the layouts were made from the item's data as it is now (no item: nothing to differ).
  bool IsFromCurrentData() const;
  void Serialize(CbArchive& ar) override;

 protected:
  COptimGlassResult() = default;
  CXGlassOptimResult m_result;

 private:
  std::vector<cutplan::ReportBlock> Report(bool numbered, bool view) const;
};

class COptimGlassBestResult : public COptimGlassResult {
  CUTPLAN_DECLARE_CLASS(COptimGlassBestResult)

 public:
  explicit COptimGlassBestResult(CXGlassOptim* item);
  ~COptimGlassBestResult() override;
  void CopyFrom(const COptimGlassCurResult* cur);
  bool GetCanSave() const { return m_canSave; }
  void SetCanSave(bool on) { m_canSave = on; }
  CXGlassOptim* GetXGlassOptim() const { return m_item; }
  CXGlassOptim* GetItem() const override { return m_item; }
  void Serialize(CbArchive& ar) override;

  bool m_canSave = true;
  CXGlassOptim* m_item = nullptr;

 private:
  COptimGlassBestResult() = default;
};

class COptimGlassCurResult : public COptimGlassResult {
  CUTPLAN_DECLARE_CLASS(COptimGlassCurResult)

 public:
  explicit COptimGlassCurResult(CXGlassOptim* item);
  ~COptimGlassCurResult() override;
  CXGlassOptim* GetXGlassOptim() const { return m_item; }
  CXGlassOptim* GetItem() const override { return m_item; }
  void Serialize(CbArchive& ar) override;

  CXGlassOptim* m_item = nullptr;

 private:
  COptimGlassCurResult() = default;
};

// ----------------------------------------------------------------------------------------------
// Items

class CXLinearOptim : public CXOptimDocObject {
  CUTPLAN_DECLARE_CLASS(CXLinearOptim)

 public:
  explicit CXLinearOptim(CXOptimDoc* doc);
  // Takes the other's place in the bar list and its results; copies its data.
  explicit CXLinearOptim(CXLinearOptim* other);
  ~CXLinearOptim() override;

  const std::string& GetDesc() const { return m_desc; }
  void SetDesc(const std::string& d) { m_desc = d; }
  long GetHandle() const { return m_handle; }

  COptimLinBestResult* GetOptimLinBestResult() const { return m_best; }
  COptimLinCurResult* GetOptimLinCurResult() const { return m_cur; }
  void MoveOptimLinBestResult(COptimLinBestResult* r);
  void MoveOptimLinCurResult(COptimLinCurResult* r);
  void AddOptimLinBestResult(COptimLinBestResult* r);
  void RemoveOptimLinBestResult(COptimLinBestResult* r);
  void ReplaceOptimLinBestResult(COptimLinBestResult* old, COptimLinBestResult* r);
  void AddOptimLinCurResult(COptimLinCurResult* r);
  void RemoveOptimLinCurResult(COptimLinCurResult* r);
  void ReplaceOptimLinCurResult(COptimLinCurResult* old, COptimLinCurResult* r);

  // One run: the problem's plan becomes the current result; the previous current result
  // becomes the historical best when it is better. Results made from other data than the
  // run's are dropped, never compared with its plan. Throws what the problem throws (RunStopped,
  // InvalidInput).
  void DoSolve(CXStepInterface* step);
  // Whether a plan of this item was made from its data as it is now: the data of the last run
  // (or as read) unchanged, and the plan cutting only listed pieces from listed stock.
  bool IsPlanOfCurrentData(const cutplan::DoubleRows& rows) const;
  virtual void GetResultText(QUNStringArray& lines, QUNIntArray& styles, int numbered, int enabled) const;
  virtual void SetResultToView(cutplan::ReportView* view, int enabled) const;
  // The same into the kernel's report view.
  void SetResultToView(QUNREditInnerFunc* view, int enabled) const;
  void Serialize(CbArchive& ar) override;
  void SerializeRelations(CbArchive& ar, CbObjectTable* table) override;

  CGeneProblem m_problem;
  basekit::RelationLink<CXOptimDoc, CXLinearOptim> m_barLink;

 private:
  CXLinearOptim();
  struct Input {
    cutplan::DoubleRows stock, pieces;
    double kerf = 0, tolerance = 0;
    bool operator==(const Input&) const = default;
  };
  Input CurrentInput() const;
  std::string m_desc = "[优化项目]";
  long m_handle = 1;
  COptimLinBestResult* m_best = nullptr;
  COptimLinCurResult* m_cur = nullptr;
  // The data the results were made from: of the last run, or as read; unknown before either.
  std::optional<Input> m_solvedInput;
};

class CXGlassOptim : public CXOptimDocObject {
  CUTPLAN_DECLARE_CLASS(CXGlassOptim)

 public:
  explicit CXGlassOptim(CXOptimDoc* doc);
  explicit CXGlassOptim(CXGlassOptim* other);
  ~CXGlassOptim() override;

  const std::string& GetDesc() const { return m_desc; }
  void SetDesc(const std::string& d) { m_desc = d; }
  long GetHandle() const { return m_handle; }

  COptimGlassBestResult* GetOptimGlassBestResult() const { return m_best; }
  COptimGlassCurResult* GetOptimGlassCurResult() const { return m_cur; }
  void MoveOptimGlassBestResult(COptimGlassBestResult* r);
  void MoveOptimGlassCurResult(COptimGlassCurResult* r);
  void AddOptimGlassBestResult(COptimGlassBestResult* r);
  void RemoveOptimGlassBestResult(COptimGlassBestResult* r);
  void ReplaceOptimGlassBestResult(COptimGlassBestResult* old, COptimGlassBestResult* r);
  void AddOptimGlassCurResult(COptimGlassCurResult* r);
  void RemoveOptimGlassCurResult(COptimGlassCurResult* r);
  void ReplaceOptimGlassCurResult(COptimGlassCurResult* old, COptimGlassCurResult* r);

  // One run, as for bars; a stop by the user throws RunStopped wherever the run sees it.
  void DoSolve(CXStepInterface* step);
  // As for bars: the data of the last run unchanged, the layouts holding only listed pieces on
  // listed sheets.
  bool IsLayoutOfCurrentData(const CXGlassOptimResult& result) const;
  virtual void GetResultText(QUNStringArray& lines, QUNIntArray& styles, int numbered, int enabled) const;
  virtual void SetResultToView(cutplan::ReportView* view, int enabled) const;
  // The same into the kernel's report view.
  void SetResultToView(QUNREditInnerFunc* view, int enabled) const;
  void Serialize(CbArchive& ar) override;
  void SerializeRelations(CbArchive& ar, CbObjectTable* table) override;

  CXGlassProblem m_problem{0};
  basekit::RelationLink<CXOptimDoc, CXGlassOptim> m_glassLink;

 private:
  CXGlassOptim();
  struct Input {
    QUNGlassDataArray sheets, pieces;
    double gap = 0;
    bool orient = false;
    bool operator==(const Input& o) const {
      return sheets == o.sheets && pieces == o.pieces && gap == o.gap && orient == o.orient;
    }
  };
  Input CurrentInput() const;
  long m_handle = 1;
  std::string m_desc;
  COptimGlassBestResult* m_best = nullptr;
  COptimGlassCurResult* m_cur = nullptr;
  std::optional<Input> m_solvedInput;
};

namespace cutplan {
inline basekit::RelationHead<CXOptimDocObject>& DocObjectList::head(CXOptimDoc* o) { return o->m_objects; }
inline basekit::RelationLink<CXOptimDoc, CXOptimDocObject>& DocObjectList::link(CXOptimDocObject* m) {
  return m->m_docLink;
}
inline basekit::RelationHead<CXLinearOptim>& DocBarList::head(CXOptimDoc* o) { return o->m_bars; }
inline basekit::RelationLink<CXOptimDoc, CXLinearOptim>& DocBarList::link(CXLinearOptim* m) {
  return m->m_barLink;
}
inline basekit::RelationHead<CXGlassOptim>& DocGlassList::head(CXOptimDoc* o) { return o->m_glasses; }
inline basekit::RelationLink<CXOptimDoc, CXGlassOptim>& DocGlassList::link(CXGlassOptim* m) {
  return m->m_glassLink;
}
}  // namespace cutplan
