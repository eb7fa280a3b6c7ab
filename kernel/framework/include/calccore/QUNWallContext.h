#pragma once
// The project: site and design-code data of one curtain-wall job, the list of every persistent
// object of the job and the list of its wall structures.
#include <calccore/FieldTable.h>
#include <calccore/QUNWallContextObject.h>

#include <basekit/TCollection.h>
#include <sketchlib/ValueArrays.h>

#include <ostream>
#include <memory>
#include <string>
#include <vector>

class QUNWallStruct;
class QUNWallCheck;
class QUNInfoBase;
class QUNREditInnerFunc;
class QUNRTFWriter;
class QUNMemFile;
namespace QZUtil {
class CXInterpreter;
}

using EN_SNOWREGION = int;
using EN_EARTHQUAKE_LEVEL = int;
using EN_BUILDING_AREA = int;
using EN_ANTIWIND_LEVEL = int;

struct QUNContextStructs {
  using Owner = QUNWallContext;
  using Member = QUNWallStruct;
  static basekit::RelationHead<QUNWallStruct>& head(QUNWallContext* o);
  static basekit::RelationLink<QUNWallContext, QUNWallStruct>& link(QUNWallStruct* m);
};

namespace calccore {
class ProjectRows;
}

class QUNWallContext : public CbObject {
  QUN_DECLARE_RUNTIME(QUNWallContext)
  QUN_DECLARE_REGISTRATION(QUNWallContext)

 public:
  using QUNWallContextObjectIterator = basekit::RelationIterator<QUNContextObjects>;
  using QUNWallStructIterator = basekit::RelationIterator<QUNContextStructs>;
  using SchemaMap = TCollection_DoubleMap<const CXRuntimeClass*, std::string>;

  QUNWallContext();
  explicit QUNWallContext(const std::string& name);
  // Takes over the other project's objects and structures and copies every field.
  explicit QUNWallContext(QUNWallContext* other);
  ~QUNWallContext() override;
  QUNWallContext(const QUNWallContext&) = delete;
  QUNWallContext& operator=(const QUNWallContext&) = delete;


  BASEKIT_ONE_TO_MANY_MEMBERS(QUNWallContextObject, QUNContextObjects)
  BASEKIT_ONE_TO_MANY_MEMBERS(QUNWallStruct, QUNContextStructs)

  // Stream: fields, then every object and every relation (object indices).
  void Serialize(CbArchive& ar) override;
  void SerializeRelations(CbArchive& ar, QUNObjectTable* table) override;
  // Finishes a project just read (nothing published into its check points yet): version fix-ups,
  // code globals, republishing.
  void AfterSerializeLoad();
  // What every check point of a structure holds alike, the project's values, the structure's and
  // its schema's, published once per structure after loading: into one interpreter, of which each
  // of its check points takes a copy. Answers the structures and schemas it published for.
  std::vector<QUNWallContextObject*> PublishSharedOnce();
  // Sets the project's row of that name from a project description's text, as the pane's edit
  // sets it (published to every check point). Empty when the value is taken, else why not.
  std::string SetRow(const std::string& name, const std::string& text);
  bool HasRow(const std::string& name) const;
  // Every design object of every check point publishes again, as after opening the project, so
  // that what it takes from the strength tables (a member's f, fv, E and where they come from)
  // is what the tables hold now: after a code change and after a table edit.
  void PublishAll();
  void PostProcessLoad() override;
  virtual void SetResultToView(QUNREditInnerFunc* view, int enabled);
  void GetResultText(QUNStringArray& texts, QUNIntArray& indices, int numbered, int clear);

  // Writes the project (header excluded) into a memory stream and reads it back; null when the
  // stream cannot be read.
  static QUNWallContext* LoadFromStream(CbArchive& ar);

  // Publishing; a null interpreter publishes to every check point of every structure.
  void Process_All(QZUtil::CXInterpreter* ip);
  void Process_AntiWLevel(QZUtil::CXInterpreter* ip);
  void Process_DesignWPressure(QZUtil::CXInterpreter* ip);
  void Process_BaseWPressure(QZUtil::CXInterpreter* ip);
  void Process_BuildArea(QZUtil::CXInterpreter* ip);
  void Process_WindYears(QZUtil::CXInterpreter* ip);
  void Process_AntiEarthquakeLevel(QZUtil::CXInterpreter* ip);
  void Process_EquakeAmax(QZUtil::CXInterpreter* ip);
  void Process_TempDiff(QZUtil::CXInterpreter* ip);
  void Process_SnowPressure(QZUtil::CXInterpreter* ip);
  void Process_SnowRegion(QZUtil::CXInterpreter* ip);
  void Process_City(QZUtil::CXInterpreter* ip);
  void Process_Name(QZUtil::CXInterpreter* ip);
  void Process_ClimateDistribution(QZUtil::CXInterpreter* ip);
  void Process_Province(QZUtil::CXInterpreter* ip);

  // Why the project's own values cannot be calculated with (a code its table lacks, an
  // enumerated value outside its list).
  std::vector<std::string> RefusedInputs() const;
  // The values no calculation may rest on until the user gives them (the seismic intensity of a
  // new project or of a former site): told with the refusals where a book is written or a file
  // opened, not while a description is still being read.
  std::vector<std::string> UngivenInputs() const;
  // A site whose city is not one of its province's (天津市 under 北京): a pair, judged once both are
  // given, where a book is written or a file opened.
  std::vector<std::string> SiteRefusals() const;
  // Every value of the project, its structures and their objects that cannot be calculated with,
  // one line each, naming where it is ("结构 / 计算点 / 对象: 混凝土级别 'C150' 不在混凝土强度表中").
  std::vector<std::string> DescribeRefusedInputs() const;

  // Design-code globals: true copies the project's codes into them, false the reverse.
  void SetCodeInfo(bool toGlobals);

  int GetPGInfoArray(std::vector<QUNInfoBase*>& out, const std::vector<QUNWallCheck*>& checks,
                     const CXRuntimeClass* cls);
  // Merges the structures of another project file; returns how many were merged, 0 on failure.
  int CombineProject(const std::string& path, std::vector<QUNWallStruct*>& merged);
  // Deletes design objects outside their structure's schema and orphaned profiles and drawings.
  void Purge();
  void ModifySlideInfo();
  // Calculation books. The renderers turn one result text into RTF paragraphs in a style and a
  // run font ("^n" is a superscript n here); the file form escapes every non-ASCII character,
  // the memory-file form (the report view) keeps the text as it is.
  static void DoParser(const std::string& text, QUNStringArray& texts, QUNIntArray& kinds);
  static void WriteRTF(const std::string& text, const std::string& style, const std::string& font, std::ostream& out);
  static void WriteRTF(const std::string& text, const std::string& style, const std::string& font, QUNMemFile& file);
  // Writes the book(s) of the writer in its layout; the layouts one by one.
  // False when a book could not be written (the reason also goes to the window callback).
  bool WriteRTF(QUNRTFWriter& writer);
  void WriteSingleRTF(QUNRTFWriter& writer, QUNWallCheck* check);
  void WriteComplexRTF(QUNRTFWriter& writer);
  void WriteComplexRTFEX(QUNRTFWriter& writer);
  static void WriteRGRTF(QUNRTFWriter& writer, const std::vector<QUNInfoBase*>& objects, std::ostream& out);

  static void InitSchemaMap();
  static SchemaMap m_sMapOfSchema;
  static bool m_sInitialized;

  // Accessors.
  bool GetModified() const { return m_bModified; }
  void SetModified(bool v) { m_bModified = v; }
  long GetWindYears() const { return m_nWindYears; }
  void SetWindYears(long v);
  long GetGlassCodeID() const { return m_nGlassCodeID; }
  void SetGlassCodeID(long v);
  long GetAlumCodeID() const { return m_nAlumCodeID; }
  void SetAlumCodeID(long v);
  const std::string& GetProvince() const { return m_strProvince; }
  void SetProvince(const std::string& v);
  long GetLoadCodeYear() const { return m_nLoadCodeYear; }
  void SetLoadCodeYear(long v);
  int GetFormatVersion() const { return m_nFormatVersion; }
  double GetTemperatureDiff() const { return m_dTemperatureDiff; }
  void SetTemperatureDiff(double v) { m_dTemperatureDiff = v; }
  double GetSunLight() const { return m_dSunLight; }
  void SetSunLight(double v) { m_dSunLight = v; }
  EN_SNOWREGION GetSnowRegion() const { return m_nSnowRegion; }
  void SetSnowRegion(EN_SNOWREGION v);
  double GetSnowPressure() const { return m_dSnowPressure; }
  void SetSnowPressure(double v);
  const std::string& GetName() const { return m_strName; }
  void SetName(const std::string& v);
  double GetEquakeAmax() const { return m_dEquakeAmax; }
  void SetEquakeAmax(double v);
  const QUNStringArray& GetEarthQuakeStringList() const { return m_astrEarthQuake; }
  EN_EARTHQUAKE_LEVEL GetEarthQuakeLevel() const { return m_nEarthQuakeLevel; }
  // The user's choice: the intensity and its coefficient count as given from now on.
  void SetEarthQuakeLevel(EN_EARTHQUAKE_LEVEL v);
  // Where the intensity comes from ("用户设定"); empty while nobody gave it (the program's new
  // project, whose 8度(0.2g) is a placeholder, or the intensity of the city the site was before): no
  // check rests on it then. The kernel's own constructors take their intensity as set (a project
  // a caller builds sets its site); the program's new project and a description forget it.
  const std::string& GetEarthQuakeSource() const { return m_strEarthQuakeSource; }
  bool IsEarthQuakeGiven() const { return !m_strEarthQuakeSource.empty(); }
  // The site changed: the intensity kept is the former site's, to be confirmed by the user.
  void ForgetEarthQuakeSource();
  double GetDesignWindPress() const { return m_dDesignWindPress; }
  void SetDesignWindPress(double v);
  const std::string& GetCity() const { return m_strCity; }
  void SetCity(const std::string& v);
  const QUNStringArray& GetBuildingAreaStringList() const { return m_astrBuildingArea; }
  EN_BUILDING_AREA GetBuildingArea() const { return m_nBuildingArea; }
  void SetBuildingArea(EN_BUILDING_AREA v);
  double GetBaseWindPressure() const { return m_dBaseWindPressure; }
  void SetBaseWindPressure(double v);
  const QUNStringArray& GetAntiWindStringList() const { return m_astrAntiWind; }
  EN_ANTIWIND_LEVEL GetAntiWindLevel() const { return m_nAntiWindLevel; }
  void SetAntiWindLevel(EN_ANTIWIND_LEVEL v);
  const std::string& GetClimateDistribution() const { return m_strClimate; }
  void SetClimateDistribution(const std::string& v);

 private:
  friend struct QUNContextObjects;
  friend struct QUNContextStructs;
  static const calccore::FieldTable<QUNWallContext>& Fields();
  void InitDefaults();
  void CopyFields(const QUNWallContext& other);
  calccore::StatementSink Sink(QZUtil::CXInterpreter* ip);
  template <class T>
  void Publish(T QUNWallContext::*member, QZUtil::CXInterpreter* ip) {
    Fields().Publish(*this, member, "", Sink(ip));
  }
  // Runs one statement in |ip|, or in every check point when |ip| is null.
  void Run(QZUtil::CXInterpreter* ip, const std::string& statement);
  void Run(QZUtil::CXInterpreter* ip, const calccore::Assignment& assignment);
  void ReadObjects(CbArchive& ar);
  void DeleteContents();

  bool m_bModified = false;
  long m_nWindYears = 50;
  long m_nGlassCodeID = 1;
  // Aluminium strengths of JGJ 102-2003 表5.2.2, the code whose clauses the member books cite.
  long m_nAlumCodeID = 1;
  std::string m_strProvince = "北京";
  long m_nLoadCodeYear = 2012;
  int m_nFormatVersion = calccore::CurrentFormatVersion();
  double m_dTemperatureDiff = 68.0;
  double m_dSunLight = 3027.6;
  EN_SNOWREGION m_nSnowRegion = 2;
  double m_dSnowPressure = 0.4;
  std::string m_strName;
  double m_dEquakeAmax = 0.16;
  QUNStringArray m_astrEarthQuake;
  EN_EARTHQUAKE_LEVEL m_nEarthQuakeLevel = 3;
  std::string m_strEarthQuakeSource = "用户设定";
  double m_dDesignWindPress = 0;
  std::string m_strCity = "北京市";
  QUNStringArray m_astrBuildingArea;
  EN_BUILDING_AREA m_nBuildingArea = 2;
  double m_dBaseWindPressure = 0.45;
  QUNStringArray m_astrAntiWind;
  EN_ANTIWIND_LEVEL m_nAntiWindLevel = 6;
  std::string m_strClimate = "ⅡA";
  // The product rows its checks took (calccore::ProjectRows), as the project file holds them.
  std::string m_strProductRows;
  std::shared_ptr<calccore::ProjectRows> m_productRows;
  basekit::RelationHead<QUNWallContextObject> m_objects;
  basekit::RelationHead<QUNWallStruct> m_structs;
};
