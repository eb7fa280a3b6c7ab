#pragma once
// One check point of a wall structure: its design-check objects and the formula interpreter
// into which everything they need is published.
#include <calccore/QUNWallStruct.h>

#include <exprcalc/Interpreter.h>
#include <exprcalc/Value.h>
#include <toolbase/QZString.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QUNInfoBase;
class QUNSchemaCalcInfo;
class QUNCalc_IP;
class QUNRTFWriter;
namespace QZUtil {
class CXInterpreter;
}

struct QUNCheckInfos {
  using Owner = QUNWallCheck;
  using Member = QUNInfoBase;
  static basekit::RelationHead<QUNInfoBase>& head(QUNWallCheck* o);
  static basekit::RelationLink<QUNWallCheck, QUNInfoBase>& link(QUNInfoBase* m);
};
struct QUNCheckCalcInfo {
  using Owner = QUNWallCheck;
  using Partner = QUNSchemaCalcInfo;
  static QUNSchemaCalcInfo*& partner(QUNWallCheck* o);
  static QUNWallCheck*& owner(QUNSchemaCalcInfo* p);
};
struct QUNCheckCalcIP {
  using Owner = QUNWallCheck;
  using Partner = QUNCalc_IP;
  static QUNCalc_IP*& partner(QUNWallCheck* o);
  static QUNWallCheck*& owner(QUNCalc_IP* p);
};

class QUNWallCheck : public QUNWallContextObject {
  QUN_DECLARE_RUNTIME(QUNWallCheck)
  QUN_DECLARE_REGISTRATION(QUNWallCheck)

 public:
  using QUNInfoBaseIterator = basekit::RelationIterator<QUNCheckInfos>;

  QUNWallCheck();
  QUNWallCheck(QUNWallStruct* structure, const std::string& name);
  explicit QUNWallCheck(QUNWallCheck* other);
  ~QUNWallCheck() override;

  BASEKIT_ONE_TO_MANY_MEMBERS(QUNInfoBase, QUNCheckInfos)
  QUNSchemaCalcInfo* GetQUNSchemaCalcInfo() const { return m_pCalcInfo; }
  void AddQUNSchemaCalcInfo(QUNSchemaCalcInfo* p);
  void RemoveQUNSchemaCalcInfo(QUNSchemaCalcInfo* p);
  void MoveQUNSchemaCalcInfo(QUNSchemaCalcInfo* p);
  void ReplaceQUNSchemaCalcInfo(QUNSchemaCalcInfo* o, QUNSchemaCalcInfo* n);
  QUNCalc_IP* GetCalc_IP() const { return m_pCalcIP; }
  void AddCalc_IP(QUNCalc_IP* p);
  void RemoveCalc_IP(QUNCalc_IP* p);
  void MoveCalc_IP(QUNCalc_IP* p);
  void ReplaceCalc_IP(QUNCalc_IP* o, QUNCalc_IP* n);

  QUNWallStruct* GetQUNWallStruct() const { return m_checkLink.owner; }
  // A check point whose publishing waits (DeferPublishing) is published here first.
  QZUtil::CXInterpreter* GetInterpreter() const {
    return m_pInterpreter || !m_pPending ? m_pInterpreter.get() : PublishPending();
  }
  // An interpreter as every check point's starts: the function sets, the design constants and the
  // map formulas.
  static std::unique_ptr<QZUtil::CXInterpreter> NewInterpreter();
  // Whether check points may take copies of one interpreter published into once (TakeInterpreter):
  // not while plug-ins are loaded, whose functions may keep the interpreter they were given.
  static bool InterpretersCopied();
  // Takes |ip| in place of the interpreter the check point was made with, before anything has been
  // published into that one.
  void TakeInterpreter(std::unique_ptr<QZUtil::CXInterpreter> ip) {
    m_pPending.reset();
    m_pInterpreter = std::move(ip);
  }
  // As TakeInterpreter(shared->copy()), made when the interpreter is first asked for: the copy,
  // then the objects' publishing that waits for it (DeferLoadPublishing, DeferPreProcess), in the
  // order the project's read met them, then its cache trimmed as the read trims it. Only for a
  // check point just read, into which nothing has been published (calccore::DeferPublishingScope).
  void DeferPublishing(std::shared_ptr<QZUtil::CXInterpreter> shared);
  // Whether the read's post-processing of |object| (its LoadPublishingCheck is this check point),
  // and the unlimited schema's pre-processing of this check point's objects, wait for the check
  // point's publishing; false when it has been published (the caller then does them at once).
  bool DeferLoadPublishing(QUNWallContextObject* object);
  bool DeferPreProcess();
  // The interpreter without publishing a check point whose publishing waits (null then).
  QZUtil::CXInterpreter* PublishedInterpreter() const { return m_pInterpreter.get(); }

  // Interpreter access. Process with a flag runs a statement (errors are logged and dropped so
  // that one bad formula does not stop the rest); the String form throws the interpreter's
  // error; the text form gives an empty text on error.
  void Process(const std::string& statement, bool evaluate);
  // A published assignment, with function evaluation off, as Process of its statement.
  void Process(const calccore::Assignment& assignment);
  // A statement run in many check points (a schema's formula in each of its structure's), with
  // function evaluation off, as Process of its text: parsed once, bound in each interpreter.
  void Process(QZUtil::CXInterpreter::CompiledStatement& statement);
  void Process(const std::string& statement, QZUtil::String& result);
  void Process(const std::string& statement, std::string& result);
  // Runs the statements with function evaluation on and returns the last one's value (an empty
  // text without an interpreter). Failures throw QZUtil::ExprError.
  QZUtil::Value Evaluate(const std::string& statement);
  void AddStringDefine(const std::string& name, const std::string& value);
  void Process_UpLevel();
  static void ProcessMapFormula(QZUtil::CXInterpreter* ip);
  void ProcessCustomFormula(QZUtil::CXInterpreter*) {}
  static void RunPluginFunction(QZUtil::CXInterpreter* ip);
  // Runs |statement| in |ip| with function evaluation off; the single door every publisher uses.
  static void RunStatement(QZUtil::CXInterpreter* ip, const std::string& statement);
  // The assignment as RunStatement of its statement: the hook sees that text when one is set;
  // otherwise the interpreter takes the value without the text being written and read back.
  static void RunStatement(QZUtil::CXInterpreter* ip, const calccore::Assignment& assignment);

  // Observer of every statement run in any check point's interpreter (tests, diagnostics).
  using StatementHook = std::function<void(QZUtil::CXInterpreter*, const std::string&)>;
  static void SetStatementHook(StatementHook hook);

  void InitCalcInfo();
  QUNInfoBase* GetTheObject(const CXRuntimeClass* cls, const std::string& name);
  virtual void Purge();
  virtual void SetResultToView(QUNREditInnerFunc* view, int enabled);
  void WriteRTF(QUNRTFWriter& writer, std::ostream& out);
  // Solves, as the book does and in its order, the calculated objects the schema lists before
  // |object| (all of them when it lists |object| nowhere) that the open calculation pass has not
  // solved yet.
  void SolveObjectsBefore(const QUNInfoBase* object);
  // Visits the objects the schema lists, in its order, with whether each is calculated, until
  // |visit| answers false (the runtime filter is left as the last look-up set it).
  void VisitListedObjects(const std::function<bool(QUNInfoBase*, bool)>& visit);

  // One calculation on the current state of a check point: a book, a check point's report, one
  // object's report. Under a limited schema an object's inputs are the results of the objects
  // listed before it, so each object is solved after those; within a pass each of them is solved
  // once, however many later objects read it. Nothing a pass reads changes while it is open.
  // Passes nest: an inner one is part of the outer (per thread).
  class SolvePass {
   public:
    SolvePass();
    ~SolvePass();
    SolvePass(const SolvePass&) = delete;
    SolvePass& operator=(const SolvePass&) = delete;
    // Marks |object| solved in the open pass; false when it already was.
    static bool MarkSolved(const QUNInfoBase* object);
    // Tells the open pass of this thread from every other pass of the process; 0 while none is
    // open. What was read within a pass holds while the same number is open.
    static std::uint64_t Open();

   private:
    bool outer_;
  };
  static int GetSecCombineTypeStringList(QUNStringArray& out);
  static int GetComSecMaterialList(QUNStringArray& out);
  QUNWallCheck* Clone();

  void Serialize(CbArchive& ar) override;
  void SerializeRelations(CbArchive& ar, QUNObjectTable* table) override;

  const CXRuntimeClass* GetRuntimeFilter() const { return m_pRuntimeFilter; }
  void SetRuntimeFilter(const CXRuntimeClass* c) { m_pRuntimeFilter = c; }
  int GetCalcIndex() const { return m_nCalcIndex; }
  void SetCalcIndex(int v) { m_nCalcIndex = v; }
  const std::string& GetName() const { return m_strName; }
  void SetName(const std::string& v) { m_strName = v; }

 private:
  static const calccore::FieldTable<QUNWallCheck>& Fields();
  friend struct QUNCheckInfos;
  friend struct QUNCheckCalcInfo;
  friend struct QUNCheckCalcIP;
  friend struct QUNStructChecks;
  void InitInterpreter();
  void AddFunctionSets();
  QZUtil::CXInterpreter* PublishPending() const;

  // What a check point's publishing waits for: the interpreter it copies (a new one when null),
  // and the post-processing of the read that publishes into it.
  struct PendingPublishing {
    std::shared_ptr<QZUtil::CXInterpreter> from;
    std::vector<QUNWallContextObject*> objects;
    bool preProcess = false;
  };

  const CXRuntimeClass* m_pRuntimeFilter = nullptr;
  int m_nCalcIndex = 0;
  std::string m_strName;
  mutable std::unique_ptr<QZUtil::CXInterpreter> m_pInterpreter;
  mutable std::unique_ptr<PendingPublishing> m_pPending;  // null once published
  basekit::RelationHead<QUNInfoBase> m_infos;
  QUNSchemaCalcInfo* m_pCalcInfo = nullptr;
  QUNCalc_IP* m_pCalcIP = nullptr;
  basekit::RelationLink<QUNWallStruct, QUNWallCheck> m_checkLink;
};
