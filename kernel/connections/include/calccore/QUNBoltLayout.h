#pragma once
// Where the bolts of a bolt group, of a through-bolt anchor plate or of a bonded-rebar plate
// stand: a regular grid of rows and columns, published to the owner's check point as one matrix
// "[[x0,y0],[rows,cols],[rowDist,colDist],arrangement]" that the templates read (docs/interpreter.md,
// bolt and anchor groups). X runs along the owner's plate length, Y across its width, in mm.
#include <calccore/QUNWallContextObject.h>

#include <string>

class QUNInfoBase;
class QUNBoltLinkBase;
class QUNBoltAnchorNMV;
class QUNChemicalBolt;

// The grid and its rules; each layout class adds its owner, its variable name and its stream.
class QUNGridLayout : public QUNWallContextObject {
 public:
  QUNGridLayout() = default;
  QUNGridLayout(QUNWallContext* project, const std::string& name) : QUNWallContextObject(project), m_strName(name) {}

  int GetRows() const { return m_nRows; }
  double GetRowDist() const { return m_dRowDist; }
  double GetPositionY() const { return m_dPositionY; }
  double GetPositionX() const { return m_dPositionX; }
  int GetInterleaving() const { return m_nInterleaving; }
  int GetCols() const { return m_nCols; }
  double GetColDist() const { return m_dColDist; }
  const std::string& GetName() const { return m_strName; }
  // Setters only store: the editor sets every value, then calls Process_All.
  void SetRows(int v) { m_nRows = v; }
  void SetRowDist(double v) { m_dRowDist = v; }
  void SetPositionY(double v) { m_dPositionY = v; }
  void SetPositionX(double v) { m_dPositionX = v; }
  void SetInterleaving(int v) { m_nInterleaving = v; }
  void SetCols(int v) { m_nCols = v; }
  void SetColDist(double v) { m_dColDist = v; }

  // How many columns and rows fit on the owner's plate: (L − edge − 10)/spacing + 1, truncated.
  // A spacing that is not positive leaves room for one column (row) at most.
  virtual void CalcColsAndRows(double positionX, double positionY, double colDist, double rowDist, int arrangement,
                               int& maxCols, int& maxRows);
  virtual std::string GetDescString() const;
  // One bolt at the centre of the owner's plate, published.
  virtual void ResetInfo();
  // Why the grid would not stand on a plate of that length and width: the outermost column or row
  // that does not keep 10 mm from the far edge (the rule CalcColsAndRows counts by), as the user
  // reads it; empty when every bolt fits.
  std::string Misfit(double length, double width) const;
  void Process_All();
  void PostProcessLoad() override { Process_All(); }
  QUNWallCheck* LoadPublishingCheck() const override;

 protected:
  // The owning design object (null between loading and linking, and after release).
  virtual QUNInfoBase* GetOwnerInfo() const = 0;
  // The owner's plate length (X) and width (Y); false without an owner.
  virtual bool GetPlate(double& length, double& width) const = 0;
  // The eight fields in the bolt-group order (Name first) or in the rebar grid's order (Name
  // fifth), read only from streams newer than |gate|.
  void SerializeGrid(CbArchive& ar, bool nameFirst, int gate);
  void CopyGrid(const QUNGridLayout& other);

  std::string m_strName;
  int m_nRows = 2;
  double m_dRowDist = 100.0;
  double m_dPositionY = 50.0;
  double m_dPositionX = 50.0;
  int m_nInterleaving = 0;
  int m_nCols = 2;
  double m_dColDist = 100.0;
};

// The one-to-one link between a design object and the layout it owns: the owner's m_pLayout and
// the layout's m_pOwner always name each other (both classes befriend this).
namespace calccore {
template <class Owner, class Layout>
struct LayoutLink {
  // Links the two; a former owner of the layout and a former layout of the owner are let go.
  static void Link(Owner* owner, Layout* layout) {
    if (!owner || !layout) return;
    if (layout->m_pOwner && layout->m_pOwner != owner) layout->m_pOwner->m_pLayout = nullptr;
    if (owner->m_pLayout && owner->m_pLayout != layout) owner->m_pLayout->m_pOwner = nullptr;
    layout->m_pOwner = owner;
    owner->m_pLayout = layout;
  }
  static void Unlink(Layout* layout) {
    if (!layout) return;
    if (layout->m_pOwner && layout->m_pOwner->m_pLayout == layout) layout->m_pOwner->m_pLayout = nullptr;
    layout->m_pOwner = nullptr;
  }
  // Lets the owner go from the base part of a layout whose leaf is already destroyed: the
  // owner's pointer is compared as that part, so no Layout is formed from what is left.
  template <class Part>
  static void ReleasePart(Part* part) {
    Owner* owner = part->m_pOwner;
    if (owner && owner->m_pLayout && static_cast<Part*>(owner->m_pLayout) == part) owner->m_pLayout = nullptr;
    part->m_pOwner = nullptr;
  }
  // |to| takes the owner of |from|, which is left without one.
  static void TakeOver(Layout* to, Layout* from) {
    Owner* owner = from ? from->m_pOwner : nullptr;
    if (!owner) return;
    from->m_pOwner = nullptr;
    owner->m_pLayout = nullptr;
    Link(owner, to);
  }
  // The owner's relation in the stream: the layout's object index (0 for none). A stored index
  // that names no layout of this class, or an owner that has a layout already, links nothing.
  static void Serialize(CbArchive& ar, QUNObjectTable* table, Owner* owner, int loadedVersion, int gate) {
    if (ar.IsStoring()) {
      if (StoreVersion() >= gate) WriteRelation(ar, owner->m_pLayout);
      return;
    }
    if (loadedVersion < gate || !table) return;
    auto* layout = dynamic_cast<Layout*>(ReadRelationObject(ar, *table, true));
    if (layout && !owner->m_pLayout && !layout->m_pOwner) Link(owner, layout);
  }
};
}  // namespace calccore

// The layout of a bolt group; one class per group type, so that each keeps its own variable.
class QUNBoltLayout : public QUNGridLayout {
 public:
  QUNBoltLayout() = default;
  QUNBoltLayout(QUNBoltLinkBase* owner, const std::string& name);
  // Takes the other's fields and owner; the other is left without one.
  explicit QUNBoltLayout(QUNBoltLayout* other);
  ~QUNBoltLayout() override;

  void SetName(const std::string& v) { m_strName = v; }
  QUNBoltLinkBase* GetBoltLinkBase() const { return m_pOwner; }
  void Serialize(CbArchive& ar) override;

  void ConstructorInclude(QUNBoltLinkBase* owner);
  void DestructorInclude();
  void ReplaceConstructorInclude(QUNBoltLayout* other);
  void SerializeConstructorInclude() { m_pOwner = nullptr; }

 protected:
  QUNInfoBase* GetOwnerInfo() const override;
  bool GetPlate(double& length, double& width) const override;

 private:
  template <class, class>
  friend struct calccore::LayoutLink;
  QUNBoltLinkBase* m_pOwner = nullptr;
};

#define QUN_BOLT_LAYOUT_CLASS(Class, Owner)                \
  class Owner;                                             \
  class Class : public QUNBoltLayout {                     \
    QUN_DECLARE_REGISTRATION(Class)                        \
                                                           \
   public:                                                 \
    Class() = default;                                     \
    explicit Class(Owner* owner);                          \
    explicit Class(Class* other) : QUNBoltLayout(other) {} \
  };
QUN_BOLT_LAYOUT_CLASS(QUNBoltLayoutJL_N, QUNBoltLinkJL_N)
QUN_BOLT_LAYOUT_CLASS(QUNBoltLayoutJL_NM, QUNBoltLinkJL_NM)
QUN_BOLT_LAYOUT_CLASS(QUNBoltLayoutLL_N, QUNBoltLinkLL_N)
QUN_BOLT_LAYOUT_CLASS(QUNBoltLayoutLL_NM, QUNBoltLinkLL_NM)
QUN_BOLT_LAYOUT_CLASS(QUNBoltLayoutNMV, QUNBoltLinkNMV)
QUN_BOLT_LAYOUT_CLASS(QUNBoltLayoutDblNMV, QUNBoltLinkDblNMV)
#undef QUN_BOLT_LAYOUT_CLASS

// A grid layout owned by one design object class of its own (the anchor plate, the rebar plate).
template <class Owner, class Self>
class QUNOwnedGridLayout : public QUNGridLayout {
  using Link = calccore::LayoutLink<Owner, Self>;

 public:
  QUNOwnedGridLayout() = default;
  // Named after the owner's variable, linked both ways, published.
  QUNOwnedGridLayout(Owner* owner, const std::string& name);
  // Takes the other's fields and owner; the other is left without one.
  explicit QUNOwnedGridLayout(Self* other);
  ~QUNOwnedGridLayout() override;

  void ConstructorInclude(Owner* owner);
  void DestructorInclude();
  void ReplaceConstructorInclude(Self* other);
  void SerializeConstructorInclude() { m_pOwner = nullptr; }

 protected:
  QUNInfoBase* GetOwnerInfo() const override;
  bool GetPlate(double& length, double& width) const override;
  Owner* m_pOwner = nullptr;

 private:
  Self* self() { return static_cast<Self*>(this); }
  template <class, class>
  friend struct calccore::LayoutLink;
};

// The layout of a through-bolt anchor plate.
class QUNBoltAnchorLayoutNMV : public QUNOwnedGridLayout<QUNBoltAnchorNMV, QUNBoltAnchorLayoutNMV> {
  QUN_DECLARE_REGISTRATION(QUNBoltAnchorLayoutNMV)

 public:
  QUNBoltAnchorLayoutNMV() = default;
  explicit QUNBoltAnchorLayoutNMV(QUNBoltAnchorNMV* owner);
  explicit QUNBoltAnchorLayoutNMV(QUNBoltAnchorLayoutNMV* other) : QUNOwnedGridLayout(other) {
    ReplaceConstructorInclude(other);
  }
  void SetName(const std::string& v) { m_strName = v; }
  QUNBoltAnchorNMV* GetBoltAnchorNMV() const { return m_pOwner; }
  void Serialize(CbArchive& ar) override;
};

// The grid of a bonded-rebar plate.
class QUNChemicalBoltLayout : public QUNOwnedGridLayout<QUNChemicalBolt, QUNChemicalBoltLayout> {
  QUN_DECLARE_REGISTRATION(QUNChemicalBoltLayout)

 public:
  QUNChemicalBoltLayout() = default;
  explicit QUNChemicalBoltLayout(QUNChemicalBolt* owner);
  explicit QUNChemicalBoltLayout(QUNChemicalBoltLayout* other) : QUNOwnedGridLayout(other) {
    ReplaceConstructorInclude(other);
  }
  QUNChemicalBolt* GetChemicalBolt() const { return m_pOwner; }
  void Serialize(CbArchive& ar) override;
};
