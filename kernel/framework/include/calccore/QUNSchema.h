#pragma once
// Wall schemas: which design-check items every check point of a structure holds and which
// interpreter variables are taken over by formula; and the per-check-point calculation flags.
#include <calccore/QUNWallStruct.h>

#include <basekit/TCollection.h>

#include <memory>
#include <string>
#include <vector>

class QUNSchemaBase : public QUNWallContextObject {
  QUN_DECLARE_RUNTIME(QUNSchemaBase)

 public:
  using FormulaMap = TCollection_DataMapOfBase<std::string, std::string>;

  QUNSchemaBase(QUNWallStruct* owner, const std::string& name, bool limited);
  explicit QUNSchemaBase(QUNSchemaBase* other);
  ~QUNSchemaBase() override;

  virtual void ConstructFormulaInfo() = 0;
  virtual void ConstructRuntimeClass() = 0;
  virtual bool GetHasClass(const CXRuntimeClass* cls, const std::string& name) const;
  // Runs every formula override as "V=F*1" in |ip|, or in every check point of the structure.
  virtual void Process_Formula(QZUtil::CXInterpreter* ip);

  void Serialize(CbArchive& ar) override;
  void PostProcessLoad() override;
  // What PostProcessLoad publishes into each check point of the structure, into one interpreter.
  void PostProcessLoad(QZUtil::CXInterpreter* ip);

  int GetInternalIndex(const CXRuntimeClass* cls) const;
  int GetInternalIndex(const CXRuntimeClass* cls, const std::string& name) const;
  void DoConstructForXML();
  // Writes the schema file (folder + class name + ".xml"); false when it cannot be written.
  bool WriteSchemaInfoToXML(const std::string& folder);

  bool IsLimited() const { return m_bLimited; }
  const std::string& GetName() const { return m_strName; }
  void SetName(const std::string& v) { m_strName = v; }
  const std::string& GetBoardMaterial() const { return m_strBoardMaterial; }
  void SetBoardMaterial(const std::string& v) { m_strBoardMaterial = v; }
  TCollection_Sequence<int>& GetShowSequence() { return m_showSequence; }
  TCollection_Sequence<const CXRuntimeClass*>& GetClassSequence() { return m_classSequence; }
  const TCollection_Sequence<const CXRuntimeClass*>& GetClassSequence() const { return m_classSequence; }
  FormulaMap& GetMapOfFormula() { return m_mapOfFormula; }
  const FormulaMap& GetMapOfFormula() const { return m_mapOfFormula; }
  TCollection_Sequence<std::string>& GetClassnameSequence() { return m_classnameSequence; }
  const TCollection_Sequence<std::string>& GetClassnameSequence() const { return m_classnameSequence; }
  QUNWallStruct* GetQUNWallStruct() const { return m_pOwner; }

  // A formula override usable as one assignment: a valid variable name and a formula that holds
  // no statement separator and is no assignment itself (the formula is also run alone, to take
  // its value), so a schema file cannot add statements or set other variables.
  static bool IsUsableOverride(const std::string& variable, const std::string& formula);

  // Folder of the schema files; empty means the program folder followed by "SchemaData/".
  static void SetSchemaFolder(const std::string& folder);
  static std::string GetSchemaFolder();

 protected:
  QUNSchemaBase();
  // Reads the schema file into the containers; true when the schema then has items.
  bool LoadSchemaData();
  // Reads a schema file's items and formulas; false when the file is missing.
  bool ReadSchemaFile(const std::string& path);

 private:
  static const calccore::FieldTable<QUNSchemaBase>& Fields();
  friend struct QUNStructSchema;
  std::string m_strName;
  bool m_bLimited = false;
  std::string m_strBoardMaterial;
  TCollection_Sequence<int> m_showSequence;
  TCollection_Sequence<const CXRuntimeClass*> m_classSequence;
  FormulaMap m_mapOfFormula{1};
  TCollection_Sequence<std::string> m_classnameSequence;
  QUNWallStruct* m_pOwner = nullptr;
};

class QUNSchema_MKMQ : public QUNSchemaBase {
  QUN_DECLARE_RUNTIME(QUNSchema_MKMQ)
  QUN_DECLARE_REGISTRATION(QUNSchema_MKMQ)

 public:
  explicit QUNSchema_MKMQ(QUNWallStruct* owner);
  explicit QUNSchema_MKMQ(QUNSchema_MKMQ* other) : QUNSchemaBase(other) {}
  static CbObject* CreateMyObject(CbObject* parent);
  void ConstructFormulaInfo() override;
  void ConstructRuntimeClass() override;
  // The design-object classes the schema holds when it is written from the program.
  static std::vector<std::string> BuiltInClassNames();

 protected:
  QUNSchema_MKMQ();
};

class QUNSchema_SingleCalc : public QUNSchemaBase {
  QUN_DECLARE_RUNTIME(QUNSchema_SingleCalc)
  QUN_DECLARE_REGISTRATION(QUNSchema_SingleCalc)

 public:
  explicit QUNSchema_SingleCalc(QUNWallStruct* owner);
  explicit QUNSchema_SingleCalc(QUNSchema_SingleCalc* other) : QUNSchemaBase(other) {}
  static CbObject* CreateMyObject(CbObject* parent);
  void ConstructFormulaInfo() override {}
  void ConstructRuntimeClass() override {}

 protected:
  QUNSchema_SingleCalc();
};

// A check point's own calculation flags, one per schema item (key: class name + item name).
// The calculation flags of a check point (class name and name to flag). A project's check
// points mostly hold the same flags: flags read from the same bytes as the ones read just
// before are those flags, held once for all of them until one is changed (Change copies them
// first).
class QUNCalcFlags {
 public:
  using Map = TCollection_DataMapOfBase<std::string, int>;

  const Map& Get() const noexcept { return m_map ? *m_map : Empty(); }
  // The flags to change, this check point's own.
  Map& Change();
  void Set(const Map& map) { m_map = std::make_shared<Map>(map); }
  // Whether both are the same flags held once (flags equal entry by entry may be held apart).
  bool SameAs(const QUNCalcFlags& other) const noexcept { return m_map == other.m_map; }

  friend CbArchive& operator<<(CbArchive& ar, const QUNCalcFlags& flags) { return ar << flags.Get(); }
  friend CbArchive& operator>>(CbArchive& ar, QUNCalcFlags& flags);

 private:
  static const Map& Empty();
  std::shared_ptr<Map> m_map;  // never changed while another holds it; null for none
};

class QUNSchemaCalcInfo : public QUNWallContextObject {
  QUN_DECLARE_RUNTIME(QUNSchemaCalcInfo)
  QUN_DECLARE_REGISTRATION(QUNSchemaCalcInfo)

 public:
  using CalcMap = TCollection_DataMapOfBase<std::string, int>;

  QUNSchemaCalcInfo();
  explicit QUNSchemaCalcInfo(QUNWallCheck* check);
  explicit QUNSchemaCalcInfo(QUNSchemaCalcInfo* other);
  ~QUNSchemaCalcInfo() override;

  bool GetHasClass(const CXRuntimeClass* cls, const std::string& name) const;
  void SetClassCalcInfo(const CXRuntimeClass* cls, const std::string& name, int flag);
  const CalcMap& GetCalcInfo() const { return m_calcInfo.Get(); }
  void SetCalcInfo(const CalcMap& map) {
    m_calcInfo.Set(map);
    m_known.clear();
  }
  QUNWallCheck* GetQUNWallCheck() const { return m_pCheck; }

  void Serialize(CbArchive& ar) override;

 private:
  static const calccore::FieldTable<QUNSchemaCalcInfo>& Fields();
  friend struct QUNCheckCalcInfo;
  QUNCalcFlags m_calcInfo;
  // The answers GetHasClass gave since the flags last changed: a check point is asked for each
  // of its listed classes when it is opened and again when its book is written.
  struct KnownFlag {
    const CXRuntimeClass* cls;
    std::string name;
    bool has;
  };
  mutable std::vector<KnownFlag> m_known;
  mutable std::size_t m_nextKnown = 0;  // where the next question most likely is: asked in order
  QUNWallCheck* m_pCheck = nullptr;
};
