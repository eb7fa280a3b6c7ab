/*
 * Keeps the input values of bolted plate joints and hands them to a check as named variables. A
 * value set from outside goes into its member and on to the check through a Process_ member, which
 * names the field by member pointer; a virtual one lets a derived group change or silence that
 * publication. Results come back the other way, as text looked up under the group's prefix and a
 * flag name. The hierarchy adds fields level by level, and a level that takes over another object
 * copies its own fields after its base part is built. The bolt grid is a separate object reached
 * through one pointer, which has to agree with the pointer held at the layout's end.
 */
#pragma once
// Bolt groups (shear-type and tension-type plate joints, anchor-bolt groups under N, M and V) and
// the through-bolt anchor plate. Each publishes its plate, bolt and force data under its prefix,
// owns its bolt layout (QUNBoltLayout.h) and lists its steps; what the values mean in the checks
// is fixed by the templates of its steps.
#include <calccore/QUNBoltLayout.h>
#include <calccore/QUNDesignObject.h>

#include <sketchlib/ValueArrays.h>

#include <string>

// The data, setters, layout and type tests every bolt group shares. Setters publish at once
// through the group's own Process_ members.
class QUNBoltLinkBase : public QUNDesignObject<QUNBoltLinkBase> {
  QUN_DECLARE_RUNTIME(QUNBoltLinkBase)

 public:
  // Leaves the group with the member defaults below and a null m_pLayout, so code that receives
  // such an object cannot count on a layout being there.
  QUNBoltLinkBase() = default;
  explicit QUNBoltLinkBase(QUNWallCheck* check) : QUNDesignObject(check) { ConstructorInclude(); }
  explicit QUNBoltLinkBase(QUNBoltLinkBase* other);
  ~QUNBoltLinkBase() override;
  // Being a static member, the table can name the protected fields by member pointer. Each level
  // that adds fields declares its own Fields(), which hides this one, so a new field belongs in
  // the table of the class that declares it.
  static const calccore::FieldTable<QUNBoltLinkBase>& Fields();

  std::string GetCalcTitle() const override { return "螺栓连接计算"; }
  // The layout is stored as an object index, not as part of the group's own data. On loading, the
  // index is looked up in the table, so the link can be made only when the layout object is
  // already in that table; until then GetBoltLayout returns null.
  void SerializeRelations(CbArchive& ar, QUNObjectTable* table) override;
  void Serialize(CbArchive& ar) override;

  // These are virtual because the setters below call them: a group that overrides one changes what
  // the inherited setter publishes without touching the setter. An override must keep the exact
  // signature, or the setter goes on calling this version.
  virtual void Process_BoltMaterial() { PublishField(&QUNBoltLinkBase::m_strBoltMaterial); }
  virtual void Process_BottomThickness() { PublishField(&QUNBoltLinkBase::m_dBottomThickness); }
  virtual void Process_D() { PublishField(&QUNBoltLinkBase::m_dD); }
  virtual void Process_D0() { PublishField(&QUNBoltLinkBase::m_dD0); }
  virtual void Process_ForceN() { PublishField(&QUNBoltLinkBase::m_dForceN); }
  virtual void Process_Length() { PublishField(&QUNBoltLinkBase::m_dLength); }
  virtual void Process_MidThickness() { PublishField(&QUNBoltLinkBase::m_dMidThickness); }
  virtual void Process_SimpleShear() { PublishField(&QUNBoltLinkBase::m_nSimpleShear); }
  virtual void Process_TopThickness() { PublishField(&QUNBoltLinkBase::m_dTopThickness); }
  virtual void Process_Width() { PublishField(&QUNBoltLinkBase::m_dWidth); }

  double GetWidth() const { return m_dWidth; }
  double GetTopThickness() const { return m_dTopThickness; }
  int GetSimpleShear() const { return m_nSimpleShear; }
  double GetMidThickness() const { return m_dMidThickness; }
  double GetLength() const { return m_dLength; }
  double GetForceN() const { return m_dForceN; }
  double GetD0() const { return m_dD0; }
  double GetD() const { return m_dD; }
  double GetBottomThickness() const { return m_dBottomThickness; }
  // Returns a reference to the member, so a later SetBoltMaterial changes what the caller sees;
  // copy the string to keep the old value.
  const std::string& GetBoltMaterial() const { return m_strBoltMaterial; }
  // Null before the layout relation is linked and after the layout has been let go, so callers
  // test it before use.
  QUNBoltLayout* GetBoltLayout() const { return m_pLayout; }
  // The member is written before the Process_ call because the publication takes no argument and
  // works from the stored field. In the reverse order the check would be given the previous width.
  void SetWidth(double v) { m_dWidth = v; Process_Width(); }
  void SetTopThickness(double v) { m_dTopThickness = v; Process_TopThickness(); }
  void SetSimpleShear(int v) { m_nSimpleShear = v; Process_SimpleShear(); }
  void SetMidThickness(double v) { m_dMidThickness = v; Process_MidThickness(); }
  void SetLength(double v) { m_dLength = v; Process_Length(); }
  void SetForceN(double v) { m_dForceN = v; Process_ForceN(); }
  void SetD0(double v) { m_dD0 = v; Process_D0(); }
  // Touches m_dD only. m_dD0 keeps its value, so going from 8 to 12 here still leaves the default
  // 9 in m_dD0 until SetD0 is called too.
  void SetD(double v) { m_dD = v; Process_D(); }
  void SetBottomThickness(double v) { m_dBottomThickness = v; Process_BottomThickness(); }
  void SetBoltMaterial(const std::string& v) { m_strBoltMaterial = v; Process_BoltMaterial(); }

  // The 24 nominal diameters offered for a bolt; the count.
  static int GetBoltDiameterList(QUNStringArray& list, int unused = 0);
  // Five of the six concrete groups have a test here; QUNBoltLinkDblNMV has none. It derives from
  // QUNBoltLinkBase and not from QUNBoltLinkNMV, so a cast to the latter does not succeed on it
  // either.
  int IsBoltLinkJL_N() const;
  int IsBoltLinkJL_NM() const;
  int IsBoltLinkLL_N() const;
  int IsBoltLinkLL_NM() const;
  int IsBoltLinkNMV() const;

  // The owner's side of the layout relation.
  void AddBoltLayout(QUNBoltLayout* layout);
  void RemoveBoltLayout(QUNBoltLayout* layout);
  // Moving equals adding because a layout has one owner at most: linking it to this group also
  // clears the former owner's pointer, as LayoutLink::Link does.
  void MoveBoltLayout(QUNBoltLayout* layout) { AddBoltLayout(layout); }
  void ReplaceBoltLayout(QUNBoltLayout* oldLayout, QUNBoltLayout* newLayout);

 protected:
  // GetPrefixText is virtual, so the same short name reads a different variable in each concrete
  // group: "Strength" becomes that group's prefix followed by "Strength". The result is the
  // check's text, not a bool, and callers have to compare it as such.
  std::string Flag(const char* name) { return GetCheckResult(GetPrefixText() + name); }

  // The 200 by 200 plate agrees with the grid defaults of QUNGridLayout: bolts at 50 and 150 each
  // way, and (200 − 50 − 10)/100 + 1 = 2.4, truncated to the 2 columns and 2 rows set there.
  // Changing one set of defaults means checking the other.
  double m_dWidth = 200.0;
  double m_dTopThickness = 8.0;
  int m_nSimpleShear = 1;
  double m_dMidThickness = 8.0;
  double m_dLength = 200.0;
  double m_dForceN = 10.0;
  double m_dD0 = 9.0;
  double m_dD = 8.0;
  double m_dBottomThickness = 8.0;
  std::string m_strBoltMaterial = "C级普通螺栓-4.8级";

 private:
  // LayoutLink writes m_pLayout directly, together with the layout's m_pOwner. Assigning the
  // pointer anywhere else without its counterpart would break the pairing that the link's
  // functions test before they clear anything.
  template <class, class>
  friend struct calccore::LayoutLink;
  // The owner's side of the layout relation: a new or loading group starts without a layout,
  // the layout dies with its group, and a take-over moves the other's layout here.
  void ConstructorInclude() { m_pLayout = nullptr; }
  void DestructorInclude();
  void ReplaceConstructorInclude(QUNBoltLinkBase* other);
  // The pointer must be null before relations are read: LayoutLink::Serialize links only an owner
  // without a layout, so a leftover value would make it pass over the stored one.
  void SerializeConstructorInclude() { m_pLayout = nullptr; }
  QUNBoltLayout* m_pLayout = nullptr;
};

// Shear-type groups: the bolts carry the load in shear.
class QUNBoltLinkJLBase : public QUNBoltLinkBase {
  // This level adds no field, so it derives straight from QUNBoltLinkBase, inherits its
  // constructors and has no field table of its own. Giving it a field would call for the
  // arrangement of QUNBoltLinkLLBase, with a table and a copying constructor.
  QUN_DECLARE_RUNTIME(QUNBoltLinkJLBase)

 public:
  using QUNBoltLinkBase::QUNBoltLinkBase;
  std::string GetCalcTitle() const override { return "剪力螺栓群的计算"; }
};

// Tension-type groups: the bolts carry the load in tension, with a shear force.
class QUNBoltLinkLLBase : public QUNDesignObject<QUNBoltLinkLLBase, QUNBoltLinkBase> {
  QUN_DECLARE_RUNTIME(QUNBoltLinkLLBase)

 public:
  QUNBoltLinkLLBase() = default;
  explicit QUNBoltLinkLLBase(QUNWallCheck* check) : QUNDesignObject(check) {}
  // The base constructor takes over what belongs to the lower levels; the CopyFields call in this
  // body adds the shear force, which the base knows nothing about. Without it the new object would
  // keep the default 10.
  explicit QUNBoltLinkLLBase(QUNBoltLinkLLBase* other) : QUNDesignObject(other) { CopyFields(*other); }
  static const calccore::FieldTable<QUNBoltLinkLLBase>& Fields();
  std::string GetCalcTitle() const override { return "拉力螺栓群的计算"; }
  // The shear force starts at this level and is not part of QUNBoltLinkBase. QUNBoltLinkJL_NM and
  // the two concrete-anchor groups declare their own, so code holding a base pointer must find the
  // actual class before it can set V.
  virtual void Process_ForceV() { PublishField(&QUNBoltLinkLLBase::m_dForceV); }
  double GetForceV() const { return m_dForceV; }
  void SetForceV(double v) { m_dForceV = v; Process_ForceV(); }

 protected:
  double m_dForceV = 10.0;
};

// The concrete groups: prefix, texts, layout class, steps and pass flags of each.
#define QUN_BOLT_LINK_COMMON(Class, Base)                                       \
  QUN_DECLARE_RUNTIME(Class)                                                    \
  QUN_DECLARE_REGISTRATION(Class)                                               \
                                                                                \
 public:                                                                        \
  Class() = default;                                                            \
  explicit Class(QUNWallCheck* check);                                          \
  explicit Class(Class* other) : QUNDesignObject(other) { CopyFields(*other); } \
  static CbObject* CreateMyObject(CbObject* parent);                            \
  static const calccore::FieldTable<Class>& Fields();                           \
  std::string GetPrefixText() const override;                                   \
  std::string GetCalcTitle() const override;                                    \
  void InitCalcInfo() override;

class QUNBoltLinkJL_N : public QUNDesignObject<QUNBoltLinkJL_N, QUNBoltLinkJLBase> {
  // The macro ends in its public section, so what follows is public without a further label. It
  // also declares the two constructors that every concrete group needs, the one for a check and
  // the one that takes over another group of the same class.
  QUN_BOLT_LINK_COMMON(QUNBoltLinkJL_N, QUNBoltLinkJLBase)
  std::string GetBoardStrengthOK() { return Flag("BStrength"); }
  // A group can report more than one flag. This one is separate from the plate's "BStrength", so a
  // caller that wants the whole verdict reads both.
  std::string GetStrengthOK() { return Flag("Strength"); }
};

class QUNBoltLinkJL_NM : public QUNDesignObject<QUNBoltLinkJL_NM, QUNBoltLinkJLBase> {
  QUN_BOLT_LINK_COMMON(QUNBoltLinkJL_NM, QUNBoltLinkJLBase)
  virtual void Process_ForceM() { PublishField(&QUNBoltLinkJL_NM::m_dForceM); }
  virtual void Process_ForceV() { PublishField(&QUNBoltLinkJL_NM::m_dForceV); }
  double GetForceV() const { return m_dForceV; }
  double GetForceM() const { return m_dForceM; }
  void SetForceV(double v) { SetField(&QUNBoltLinkJL_NM::m_dForceV, v); }
  void SetForceM(double v) { SetField(&QUNBoltLinkJL_NM::m_dForceM, v); }
  std::string GetStrengthOK() { return Flag("Strength"); }

 private:
  // Private, unlike the base fields: the table and the Process_ members can name them because they
  // are members of this class, while other code goes through the setters.
  double m_dForceV = 10.0;
  double m_dForceM = 10.0;
};

class QUNBoltLinkLL_N : public QUNDesignObject<QUNBoltLinkLL_N, QUNBoltLinkLLBase> {
  QUN_BOLT_LINK_COMMON(QUNBoltLinkLL_N, QUNBoltLinkLLBase)
  std::string GetStrengthOK() { return Flag("Strength"); }
  // The shear flag is "VStrength" in the tension-type groups but "StrengthV" in the
  // concrete-anchor groups. The name has to match what the steps publish, so a getter copied from
  // one family to the other would look up a different variable.
  std::string GetStrengthVOK() { return Flag("VStrength"); }
};

class QUNBoltLinkLL_NM : public QUNDesignObject<QUNBoltLinkLL_NM, QUNBoltLinkLLBase> {
  QUN_BOLT_LINK_COMMON(QUNBoltLinkLL_NM, QUNBoltLinkLLBase)
  virtual void Process_ForceM() { PublishField(&QUNBoltLinkLL_NM::m_dForceM); }
  double GetForceM() const { return m_dForceM; }
  void SetForceM(double v) { SetField(&QUNBoltLinkLL_NM::m_dForceM, v); }
  std::string GetStrengthOK() { return Flag("Strength"); }
  std::string GetStrengthVOK() { return Flag("VStrength"); }

 private:
  double m_dForceM = 10.0;
};

// Anchor-bolt groups in concrete under N, M and V: they publish the concrete grade and Nt, not
// the lower plates nor the single-shear flag, and their forces only in PreProcessInfo.
class QUNBoltLinkNMV : public QUNDesignObject<QUNBoltLinkNMV, QUNBoltLinkBase> {
  QUN_BOLT_LINK_COMMON(QUNBoltLinkNMV, QUNBoltLinkBase)
  void Process_BottomThickness() override {}
  // The empty bodies stop the publication, not the storage: SetMidThickness(12) still writes 12 to
  // the inherited member and GetMidThickness returns it, but no variable reaches the check.
  void Process_MidThickness() override {}
  void Process_SimpleShear() override {}
  virtual void Process_ConcreteLevel() { PublishField(&QUNBoltLinkNMV::m_strConcreteLevel); }
  virtual void Process_ForceM() { PublishField(&QUNBoltLinkNMV::m_dForceM); }
  virtual void Process_ForceV() { PublishField(&QUNBoltLinkNMV::m_dForceV); }
  virtual void Process_Nt() { PublishField(&QUNBoltLinkNMV::m_dNt); }
  double GetNt() const { return m_dNt; }
  double GetForceV() const { return m_dForceV; }
  double GetForceM() const { return m_dForceM; }
  const std::string& GetConcreteLevel() const { return m_strConcreteLevel; }
  void SetNt(double v) { SetField(&QUNBoltLinkNMV::m_dNt, v); }
  void SetForceV(double v) { SetField(&QUNBoltLinkNMV::m_dForceV, v); }
  void SetForceM(double v) { SetField(&QUNBoltLinkNMV::m_dForceM, v); }
  void SetConcreteLevel(const std::string& v) { SetField(&QUNBoltLinkNMV::m_strConcreteLevel, v); }
  // The names of the concrete strength table.
  static void GetConcreteLevelList(QUNStringArray& list);
  std::string GetStrengthOK() { return Flag("Strength"); }
  std::string GetStrengthVOK() { return Flag("StrengthV"); }

 private:
  double m_dNt = 0.0;  // not given
  double m_dForceV = 10.0;
  double m_dForceM = 10.0;
  std::string m_strConcreteLevel = "混凝土-C25";
};

// The same under two sets of forces (N, V, M and NF, VF, MF).
class QUNBoltLinkDblNMV : public QUNDesignObject<QUNBoltLinkDblNMV, QUNBoltLinkBase> {
  QUN_BOLT_LINK_COMMON(QUNBoltLinkDblNMV, QUNBoltLinkBase)
  void Process_BottomThickness() override {}
  void Process_MidThickness() override {}
  void Process_SimpleShear() override {}
  // Shares only its name with the getter in QUNBoltLinkJL_N: the classes are siblings, so neither
  // overrides the other, and this one reads "ConLESS" instead of "BStrength".
  virtual std::string GetBoardStrengthOK() { return Flag("ConLESS"); }
  virtual void Process_ConcreteLevel() { PublishField(&QUNBoltLinkDblNMV::m_strConcreteLevel); }
  virtual void Process_ForceM() { PublishField(&QUNBoltLinkDblNMV::m_dForceM); }
  virtual void Process_ForceMF() { PublishField(&QUNBoltLinkDblNMV::m_dForceMF); }
  virtual void Process_ForceNF() { PublishField(&QUNBoltLinkDblNMV::m_dForceNF); }
  virtual void Process_ForceV() { PublishField(&QUNBoltLinkDblNMV::m_dForceV); }
  virtual void Process_ForceVF() { PublishField(&QUNBoltLinkDblNMV::m_dForceVF); }
  virtual void Process_Nt() { PublishField(&QUNBoltLinkDblNMV::m_dNt); }
  double GetForceNF() const { return m_dForceNF; }
  double GetForceVF() const { return m_dForceVF; }
  double GetForceMF() const { return m_dForceMF; }
  double GetNt() const { return m_dNt; }
  double GetForceV() const { return m_dForceV; }
  double GetForceM() const { return m_dForceM; }
  const std::string& GetConcreteLevel() const { return m_strConcreteLevel; }
  void SetForceNF(double v) { SetField(&QUNBoltLinkDblNMV::m_dForceNF, v); }
  void SetForceVF(double v) { SetField(&QUNBoltLinkDblNMV::m_dForceVF, v); }
  void SetForceMF(double v) { SetField(&QUNBoltLinkDblNMV::m_dForceMF, v); }
  void SetNt(double v) { SetField(&QUNBoltLinkDblNMV::m_dNt, v); }
  void SetForceV(double v) { SetField(&QUNBoltLinkDblNMV::m_dForceV, v); }
  void SetForceM(double v) { SetField(&QUNBoltLinkDblNMV::m_dForceM, v); }
  void SetConcreteLevel(const std::string& v) { SetField(&QUNBoltLinkDblNMV::m_strConcreteLevel, v); }
  std::string GetStrengthOK() { return Flag("Strength"); }
  std::string GetStrengthVOK() { return Flag("StrengthV"); }
  // The second set of forces has flags of its own, so a pass under N, V and M says nothing about
  // NF, VF and MF. Both pairs have to be read.
  std::string GetStrengthFOK() { return Flag("StrengthF"); }
  std::string GetStrengthVFOK() { return Flag("StrengthVF"); }

 private:
  // The second set starts from no normal force and from shear and moment of −10, opposite in sign
  // to the first set's 10. The two sets are independent: setting a force in one leaves the other
  // unchanged.
  double m_dForceNF = 0.0;
  double m_dForceVF = -10.0;
  double m_dForceMF = -10.0;
  double m_dNt = 0.0;  // not given
  double m_dForceV = 10.0;
  double m_dForceM = 10.0;
  std::string m_strConcreteLevel = "混凝土-C25";
};
#undef QUN_BOLT_LINK_COMMON

// An anchor plate fixed to concrete by through bolts.
class QUNBoltAnchorNMV : public QUNDesignObject<QUNBoltAnchorNMV> {
  // Derives from QUNDesignObject directly, not from QUNBoltLinkBase, so the plate and bolt fields
  // are declared again here and a change to the bolt groups' setters or defaults does not reach
  // this class. Its layout is also of another type, so the two cannot be exchanged.
  QUN_DECLARE_RUNTIME(QUNBoltAnchorNMV)
  QUN_DECLARE_REGISTRATION(QUNBoltAnchorNMV)

 public:
  QUNBoltAnchorNMV() = default;
  explicit QUNBoltAnchorNMV(QUNWallCheck* check);
  explicit QUNBoltAnchorNMV(QUNBoltAnchorNMV* other);
  ~QUNBoltAnchorNMV() override;
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNBoltAnchorNMV>& Fields();
  std::string GetPrefixText() const override { return "BOLTANR_"; }
  std::string GetCalcTitle() const override { return "对穿锚栓计算"; }
  void InitCalcInfo() override;
  void Serialize(CbArchive& ar) override;
  void SerializeRelations(CbArchive& ar, QUNObjectTable* table) override;

  virtual void Process_BoltMaterial() { PublishField(&QUNBoltAnchorNMV::m_strBoltMaterial); }
  virtual void Process_ConcreteLevel() { PublishField(&QUNBoltAnchorNMV::m_strConcreteLevel); }
  virtual void Process_D() { PublishField(&QUNBoltAnchorNMV::m_dD); }
  virtual void Process_D0() { PublishField(&QUNBoltAnchorNMV::m_dD0); }
  virtual void Process_Length() { PublishField(&QUNBoltAnchorNMV::m_dLength); }
  virtual void Process_Nt() { PublishField(&QUNBoltAnchorNMV::m_dNt); }
  virtual void Process_TopThickness() { PublishField(&QUNBoltAnchorNMV::m_dTopThickness); }
  virtual void Process_Width() { PublishField(&QUNBoltAnchorNMV::m_dWidth); }
  void Process_AnchorFixedMode() { PublishField(&QUNBoltAnchorNMV::m_nAnchorFixedMode); }
  void Process_E1() { PublishField(&QUNBoltAnchorNMV::m_dE1); }
  void Process_E2() { PublishField(&QUNBoltAnchorNMV::m_dE2); }
  void Process_ForceT() { PublishField(&QUNBoltAnchorNMV::m_dForceT); }
  void Process_ForceNv() { PublishField(&QUNBoltAnchorNMV::m_dForceNv); }
  void Process_ForceQv() { PublishField(&QUNBoltAnchorNMV::m_dForceQv); }

  double GetWidth() const { return m_dWidth; }
  double GetTopThickness() const { return m_dTopThickness; }
  double GetNt() const { return m_dNt; }
  double GetLength() const { return m_dLength; }
  double GetE2() const { return m_dE2; }
  double GetE1() const { return m_dE1; }
  double GetD0() const { return m_dD0; }
  double GetD() const { return m_dD; }
  std::string GetConcreteLevel() const { return m_strConcreteLevel; }
  int GetAnchorFixedMode() const { return m_nAnchorFixedMode; }
  const std::string& GetBoltMaterial() const { return m_strBoltMaterial; }
  double GetForceT() const { return m_dForceT; }
  // The forces on the plate (kN) where the wall's schema does not bring them from the mullion, as
  // in 独立计算条目: the shear along the plate (BOLTANR_Nv) and the force normal to it (BOLTANR_Qv).
  // Under the framed-wall schema its formulas replace them with the mullion's reactions.
  double GetForceNv() const { return m_dForceNv; }
  double GetForceQv() const { return m_dForceQv; }
  // May be null under the same conditions as a bolt group's layout, namely before linking and
  // after release.
  QUNBoltAnchorLayoutNMV* GetBoltAnchorLayoutNMV() const { return m_pLayout; }
  // A new plate size keeps the layout: a size it no longer fits on is the caller's to refuse
  // (QUNGridLayout::Misfit).
  void SetWidth(double v);
  // For example, with columns at 50 and 150 a length of 160 still holds both, (160 − 50 − 10)/100
  // + 1 = 2, while 159 gives 1.99, truncated to one column. The outermost bolt then no longer
  // keeps its 10 mm from the far edge.
  void SetLength(double v);
  void SetTopThickness(double v) { m_dTopThickness = v; Process_TopThickness(); }
  void SetNt(double v) { m_dNt = v; Process_Nt(); }
  void SetE2(double v) { m_dE2 = v; Process_E2(); }
  void SetE1(double v) { m_dE1 = v; Process_E1(); }
  void SetD0(double v) { m_dD0 = v; Process_D0(); }
  void SetD(double v) { m_dD = v; Process_D(); }
  void SetConcreteLevel(const std::string& v) { m_strConcreteLevel = v; Process_ConcreteLevel(); }
  void SetAnchorFixedMode(int v) { m_nAnchorFixedMode = v; Process_AnchorFixedMode(); }
  void SetBoltMaterial(const std::string& v) { m_strBoltMaterial = v; Process_BoltMaterial(); }
  void SetForceT(double v) { m_dForceT = v; Process_ForceT(); }
  void SetForceNv(double v) { m_dForceNv = v; Process_ForceNv(); }
  void SetForceQv(double v) { m_dForceQv = v; Process_ForceQv(); }

  // The full names are written out here instead of being built from GetPrefixText, so a change of
  // the "BOLTANR_" prefix has to be made in these two getters as well.
  std::string GetStrengthOK() { return GetCheckResult("BOLTANR_Strength"); }
  std::string GetStrengthVOK() { return GetCheckResult("BOLTANR_StrengthV"); }

  void AddBoltAnchorLayoutNMV(QUNBoltAnchorLayoutNMV* layout);
  void RemoveBoltAnchorLayoutNMV(QUNBoltAnchorLayoutNMV* layout);
  void MoveBoltAnchorLayoutNMV(QUNBoltAnchorLayoutNMV* layout) { AddBoltAnchorLayoutNMV(layout); }
  void ReplaceBoltAnchorLayoutNMV(QUNBoltAnchorLayoutNMV* oldLayout, QUNBoltAnchorLayoutNMV* newLayout);

 private:
  template <class, class>
  friend struct calccore::LayoutLink;
  double m_dWidth = 200.0;
  double m_dTopThickness = 8.0;
  double m_dNt = 0.0;  // not given
  double m_dLength = 200.0;
  double m_dE2 = 60.0;
  double m_dE1 = 0.0;
  double m_dD0 = 9.0;
  double m_dD = 8.0;
  std::string m_strConcreteLevel = "混凝土-C25";
  int m_nAnchorFixedMode = 0;
  std::string m_strBoltMaterial = "C级普通螺栓-4.8级";
  double m_dForceT = 0.0;
  // These two start at 1 and not at 0 like m_dForceT, so a new plate carries a small load in both
  // directions until other values are set or the wall's formulas replace them.
  double m_dForceNv = 1.0;
  double m_dForceQv = 1.0;
  // The owner's side of the layout relation, as the bolt groups have it.
  void ConstructorInclude() { m_pLayout = nullptr; }
  void DestructorInclude();
  void ReplaceConstructorInclude(QUNBoltAnchorNMV* other);
  // As in the bolt groups, a null pointer here is what allows the stored layout to be linked when
  // the relations are read.
  void SerializeConstructorInclude() { m_pLayout = nullptr; }
  QUNBoltAnchorLayoutNMV* m_pLayout = nullptr;
};
