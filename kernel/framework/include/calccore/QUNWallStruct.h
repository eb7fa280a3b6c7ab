#pragma once
// One wall structure of a project: product type, member materials, its schema and check points;
// and the process-wide catalogue of wall schemas.
#include <calccore/QUNWallContext.h>

#include <basekit/TCollection.h>

#include <map>
#include <string>
#include <vector>

class QUNWallCheck;
class QUNSchemaBase;
class QUNRTFWriter;

// A design object calculated in its wall's member materials: the wall asks it to publish what
// follows from them again when the user picks another material.
class QUNWallMaterialUser {
 public:
  virtual ~QUNWallMaterialUser() = default;
  virtual void Process_WallMaterial() = 0;
};

// A wall-schema descriptor of the schema list.
class QUNStructInfo {
 public:
  QUNStructInfo() = default;
  QUNStructInfo(const std::string& structType, const std::string& wallType, const CXRuntimeClass* schemaClass)
      : m_strWallType(wallType), m_strStructType(structType), m_pSchemaClass(schemaClass) {}
  explicit QUNStructInfo(const QUNStructInfo* other) : QUNStructInfo(*other) {}
  QUNStructInfo(const QUNStructInfo&) = default;
  QUNStructInfo& operator=(const QUNStructInfo&) = default;
  virtual ~QUNStructInfo() = default;

  const std::string& GetWallType() const { return m_strWallType; }
  const std::string& GetStructType() const { return m_strStructType; }
  const CXRuntimeClass* GetSchemaClass() const { return m_pSchemaClass; }
  bool operator==(const QUNStructInfo& o) const {
    return m_pSchemaClass == o.m_pSchemaClass && m_strWallType == o.m_strWallType &&
           m_strStructType == o.m_strStructType;
  }

 private:
  std::string m_strWallType;
  std::string m_strStructType;
  const CXRuntimeClass* m_pSchemaClass = nullptr;
};

// The schema class is the hash key of the descriptors.
struct QUNStructInfoHasher {
  static int HashCode(const QUNStructInfo& s, int upper) {
    return TCollection_MapHasher<const CXRuntimeClass*>::HashCode(s.GetSchemaClass(), upper);
  }
  static bool IsEqual(const QUNStructInfo& a, const QUNStructInfo& b) { return a == b; }
};

struct QUNStructChecks {
  using Owner = QUNWallStruct;
  using Member = QUNWallCheck;
  static basekit::RelationHead<QUNWallCheck>& head(QUNWallStruct* o);
  static basekit::RelationLink<QUNWallStruct, QUNWallCheck>& link(QUNWallCheck* m);
};
struct QUNStructSchema {
  using Owner = QUNWallStruct;
  using Partner = QUNSchemaBase;
  static QUNSchemaBase*& partner(QUNWallStruct* o);
  static QUNWallStruct*& owner(QUNSchemaBase* p);
};

class QUNWallStruct : public QUNWallContextObject {
  QUN_DECLARE_RUNTIME(QUNWallStruct)
  QUN_DECLARE_REGISTRATION(QUNWallStruct)

 public:
  using QUNWallCheckIterator = basekit::RelationIterator<QUNStructChecks>;
  using ClassMap = TCollection_DoubleMap<const CXRuntimeClass*, std::string>;
  using WallTypeMap = TCollection_IndexedMap<QUNStructInfo, QUNStructInfoHasher>;

  QUNWallStruct();
  QUNWallStruct(QUNWallContext* project, const std::string& name);
  explicit QUNWallStruct(QUNWallStruct* other);
  ~QUNWallStruct() override;

  BASEKIT_ONE_TO_MANY_MEMBERS(QUNWallCheck, QUNStructChecks)
  QUNSchemaBase* GetQUNSchemaBase() const { return m_pSchema; }
  void AddQUNSchemaBase(QUNSchemaBase* s);
  void RemoveQUNSchemaBase(QUNSchemaBase* s);
  void MoveQUNSchemaBase(QUNSchemaBase* s);
  void ReplaceQUNSchemaBase(QUNSchemaBase* o, QUNSchemaBase* n);

  void Serialize(CbArchive& ar) override;
  void SerializeRelations(CbArchive& ar, QUNObjectTable* table) override;
  void PostProcessLoad() override;
  // What PostProcessLoad publishes into each check point, into one interpreter.
  void PostProcessLoad(QZUtil::CXInterpreter* ip);
  // Sets the structure's row of that name from a project description's text, as the pane's edit
  // sets it (published to each of its check points). Empty when the value is taken, else why not.
  std::string SetRow(const std::string& name, const std::string& text);
  bool HasRow(const std::string& name) const;
  virtual void GetResultText(QUNStringArray& texts, QUNIntArray& indices, int numbered, int clear);
  virtual void SetResultToView(QUNREditInnerFunc* view, int enabled);

  // Publishing; a null interpreter publishes to every check point of the structure.
  void Process_All(QZUtil::CXInterpreter* ip);
  void PostProcess_WallType(QZUtil::CXInterpreter* ip);
  void Process_WallType(QZUtil::CXInterpreter* ip);
  void Process_HMaterial(QZUtil::CXInterpreter* ip);
  void Process_VMaterial(QZUtil::CXInterpreter* ip);
  void Process_CalcLoadAccordStoneCode(QZUtil::CXInterpreter* ip);

  // Why the structure's own values cannot be calculated with (a member material its table lacks).
  std::vector<std::string> RefusedInputs() const;

  void LoadSchema(const CXRuntimeClass* cls);
  void LoadSchema(const std::string& wallType);
  void InitAllCheckCalcInfo();
  int GetCalcInfo(TCollection_DataMapOfBase<std::string, int>& map);
  void WriteRTF(QUNRTFWriter& writer, std::ostream& out);
  void GetWallMaterialList(QUNStringArray& out, const std::string& = {}, const std::string& = {});
  QUNWallStruct* Clone();

  static void InitRuntimeClassMap();
  static bool LoadWallSchemas(const std::string& path);
  static void AddWallSchemaType(const QUNStructInfo& info);
  static int GetStructList(QUNStringArray& out);
  static int GetWallTypeList(const std::string& structType, QUNStringArray& out);
  static void InitWallSchemasForWriteXML();
  static void UnInitialize();
  static ClassMap m_gMapOfClass;
  static WallTypeMap m_gMapOfWallType;

  const std::string& GetStructType() const { return m_strStructType; }
  void SetStructType(const std::string& v) { m_strStructType = v; }
  const std::string& GetWallType() const { return m_strWallType; }
  void SetWallType(const std::string& v);
  const std::string& GetMaterialHorizontal() const { return m_strMaterialH; }
  void SetMaterialHorizontal(const std::string& v);
  const std::string& GetMaterialVertical() const { return m_strMaterialV; }
  void SetMaterialVertical(const std::string& v);
  int GetCalcLoadAccordStoneCode() const { return m_nCalcLoadAccordStoneCode; }
  void SetCalcLoadAccordStoneCode(int v);
  const std::string& GetName() const { return m_strName; }
  void SetName(const std::string& v) { m_strName = v; }

 private:
  friend struct QUNStructChecks;
  friend struct QUNStructSchema;
  friend struct QUNContextStructs;
  void Run(QZUtil::CXInterpreter* ip, const std::string& statement);
  void Run(QZUtil::CXInterpreter* ip, const calccore::Assignment& assignment);
  void MaterialChanged();
  static const calccore::FieldTable<QUNWallStruct>& Fields();
  calccore::StatementSink Sink(QZUtil::CXInterpreter* ip);
  template <class T>
  void Publish(T QUNWallStruct::*member, QZUtil::CXInterpreter* ip) {
    Fields().Publish(*this, member, "", Sink(ip));
  }

  std::string m_strStructType = "幕墙";
  std::string m_strWallType = "明框幕墙";
  std::string m_strMaterialH = "铝-6063-T5";
  std::string m_strMaterialV = "铝-6063-T5";
  int m_nCalcLoadAccordStoneCode = 0;
  std::string m_strName;
  basekit::RelationHead<QUNWallCheck> m_checks;
  QUNSchemaBase* m_pSchema = nullptr;
  basekit::RelationLink<QUNWallContext, QUNWallStruct> m_structLink;
};
