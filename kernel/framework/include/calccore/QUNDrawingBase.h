#pragma once
// Slide drawings of design-check objects: a picture of the profile library kept in the project
// and published to the check point (description, library id, slide handle).
#include <calccore/QUNInfoBase.h>

#include <sketchlib/QUNMemFile.h>

#include <cstdint>
#include <string>
#include <string_view>

class CADOEXRecordset;

namespace calccore {
// The handle a slide is published under while it lives; every handle is given once at a time.
std::int32_t RegisterSlide(const QUNMemFile* sld);
void ReleaseSlide(std::int32_t handle);
// The slide of a handle, or null when none lives under it.
const QUNMemFile* FindSlideOfHandle(std::int32_t handle);
// The walls of a section's slide that a straight cut through the section crosses: the cut runs
// across the x axis (|acrossX|, a line x = const) or across the y axis, at |fraction| (0 to 1) of
// the outline's extent from its low side. Each stretch of material the cut passes is one wall
// (closed contours, even-odd). 0 for a slide that cannot be read or holds no outline.
int SlideWallsCut(const QUNMemFile& sld, bool acrossX, double fraction);
// The slide of a library row (its SLD column) into |sld|, emptied first; empty when the row has
// none.
void ReadSlideColumn(CADOEXRecordset& rs, QUNMemFile& sld);
}  // namespace calccore

class QUNDrawingBase : public QUNWallContextObject {
  QUN_DECLARE_RUNTIME(QUNDrawingBase)

 public:
  QUNDrawingBase();
  explicit QUNDrawingBase(QUNInfoBase* info);
  explicit QUNDrawingBase(QUNDrawingBase* other);
  ~QUNDrawingBase() override;

  // Reads name and slide of library id |id|; 1 when read, 0 on a database error.
  virtual int GetDrawingData(int id);
  virtual void Process_All();
  virtual void Process_DrawDesc() = 0;
  virtual void Process_ID() = 0;
  virtual void Process_Sld();
  virtual void Process_SldBaseFunction(std::string_view name);

  void Serialize(CbArchive& ar) override;
  void PostProcessLoad() override;
  QUNWallCheck* LoadPublishingCheck() const override;

  void SetID(long id);
  long GetID() const { return m_nID; }
  void SetDrawDesc(const std::string& desc);
  const std::string& GetDrawDesc() const { return m_strDrawDesc; }
  QUNMemFile* GetSld() { return &m_sld; }
  // Reloads an empty slide (10 bytes or fewer) from the library; true when reloaded.
  bool ModifySlide();

  QUNInfoBase* GetInfo1() const { return m_pInfo[0]; }
  QUNInfoBase* GetInfo2() const { return m_pInfo[1]; }
  QUNInfoBase* GetInfo3() const { return m_pInfo[2]; }
  // The object owning the drawing through any slot.
  QUNInfoBase* GetOwnerInfo() const;
  // The handle of the slide data that drawing functions look up (0 for none).
  std::int32_t GetSlideHandle() const { return m_nHandle; }
  // The slide of a handle, or null when no living drawing has it.
  static const QUNMemFile* FindSlide(std::int32_t handle);

 protected:
  // Runs a statement in the check point of the owning object.
  void Publish(const std::string& statement);
  void Publish(const calccore::Assignment& assignment);

 private:
  static const calccore::FieldTable<QUNDrawingBase>& Fields();
  friend class QUNInfoBase;

  std::string m_strDrawDesc;
  std::int32_t m_nID = 0;
  QUNMemFile m_sld;
  QUNInfoBase* m_pInfo[3] = {nullptr, nullptr, nullptr};
  std::int32_t m_nHandle = 0;
};

// A drawing whose variable names are built from a prefix and a postfix.
class QUNDrawingBaseSt : public QUNDrawingBase {
  QUN_DECLARE_REGISTRATION(QUNDrawingBaseSt)

 public:
  QUNDrawingBaseSt() = default;
  QUNDrawingBaseSt(QUNInfoBase* info, const std::string& prefix, const std::string& postfix);
  explicit QUNDrawingBaseSt(QUNDrawingBaseSt* other);

  void Process_ID() override;
  void Process_DrawDesc() override;
  void Process_Sld() override;
  void Serialize(CbArchive& ar) override;

  const std::string& GetPrefix() const { return m_strPrefix; }
  const std::string& GetPostfix() const { return m_strPostfix; }
  QUNInfoBase* GetInfo() const { return GetOwnerInfo(); }

 private:
  static const calccore::FieldTable<QUNDrawingBaseSt>& Fields();
  std::string m_strPostfix;
  std::string m_strPrefix;
};

#define QUN_DECLARE_CUSTOM_DRAWING(Class)                                          \
  class Class : public QUNDrawingBaseSt {                                          \
    QUN_DECLARE_REGISTRATION(Class)                                                \
                                                                                   \
   public:                                                                         \
    Class() = default;                                                             \
    Class(QUNInfoBase* info, const std::string& prefix, const std::string& postfix); \
  };
QUN_DECLARE_CUSTOM_DRAWING(QUNDrawingOfCustom1)
QUN_DECLARE_CUSTOM_DRAWING(QUNDrawingOfCustom2)
QUN_DECLARE_CUSTOM_DRAWING(QUNDrawingOfCustom3)
#undef QUN_DECLARE_CUSTOM_DRAWING

// A drawing of a fixed kind: its slot, description and id variables, and its slide variable
// (empty: the owner's prefix + "DRAWSLD"; otherwise published by Process_SldBaseFunction).
struct QUNDrawingKind {
  int slot;
  const char* descVariable;
  const char* idVariable;
  const char* sldVariable;
};

class QUNFixedDrawing : public QUNDrawingBase {
 public:
  void Process_ID() override;
  void Process_DrawDesc() override;
  void Process_Sld() override;

 protected:
  QUNFixedDrawing() = default;
  QUNFixedDrawing(QUNInfoBase* info, const QUNDrawingKind& kind);
  virtual const QUNDrawingKind& Kind() const = 0;
};

#define QUN_DECLARE_FIXED_DRAWING(Class, RuntimeDecl)     \
  class Class : public QUNFixedDrawing {                  \
    RuntimeDecl                                           \
    QUN_DECLARE_REGISTRATION(Class)                       \
                                                          \
   public:                                                \
    Class() = default;                                    \
    explicit Class(QUNInfoBase* info);                    \
    static const QUNDrawingKind kKind;                    \
                                                          \
   protected:                                             \
    const QUNDrawingKind& Kind() const override { return kKind; } \
  };
#define QUN_FIXED_DRAWING(Class, Slot, Desc, Id, Sld) QUN_DECLARE_FIXED_DRAWING(Class, )
#define QUN_FIXED_DRAWING_RT(Class, Slot, Desc, Id, Sld) QUN_DECLARE_FIXED_DRAWING(Class, QUN_DECLARE_RUNTIME(Class))
#include <calccore/FixedDrawingList.inc>
#undef QUN_FIXED_DRAWING_RT
#undef QUN_FIXED_DRAWING
#undef QUN_DECLARE_FIXED_DRAWING

// A named drawing with prefix "CPOLE_" and no postfix.
class QUNCPoleDProfileDrawing : public QUNDrawingBaseSt {
  QUN_DECLARE_REGISTRATION(QUNCPoleDProfileDrawing)

 public:
  QUNCPoleDProfileDrawing() = default;
  explicit QUNCPoleDProfileDrawing(QUNInfoBase* info);
};
