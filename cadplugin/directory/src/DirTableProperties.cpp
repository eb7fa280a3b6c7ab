/*
 * Offers the settings of a directory table to the property palette, one small class for each
 * setting. A shared base does the opening, reading and writing; the classes supply a name, a kind
 * of value and a getter and setter as functions. A value reaches the table through setValue, which
 * tests its kind, opens the table for writing and calls the setter. Registration hands the objects
 * to the host under the table's class, and removal goes by that class alone.
 */
#include "DirTableProperties.h"

#include <cstdio>
#include <functional>

#include "DirectoryTable.h"
#include "arx/AcDynProperty.h"
#include "arx/AcEd.h"

namespace dirtable {

namespace {

using Value = ArxPropertyValue;
using Getter = std::function<Value(const VoskCDirectoryTable&)>;
using Setter = std::function<Acad::ErrorStatus(VoskCDirectoryTable&, const Value&)>;

// What every property of the table shares: it applies to directory tables only, opens the
// table for each read and write, and files under one category.
class CProfessionalDynamicPropertyBase : public ArxDynamicProperty {
public:
    CProfessionalDynamicPropertyBase(const char* name, const char* description, Value::Kind kind, Getter get, Setter set)
        : m_name(name), m_description(description), m_kind(kind), m_get(std::move(get)), m_set(std::move(set)) {}
    std::string displayName() const override { return m_name; }
    std::string description() const override { return m_description; }
    std::string categoryName() const override { return "专业属性"; }
    Value::Kind valueType() const override { return m_kind; }
    // A table that cannot be opened counts as disabled; for one that can, enabledFor lets a
    // subclass decide by the table's state.
    bool isEnabled(const AcDbObjectId& id) const override {
        AcDbObjectPointer<VoskCDirectoryTable> t(id, AcDb::kForRead);
        return t.openStatus() == Acad::eOk && enabledFor(*t.object());
    }
    bool getValue(const AcDbObjectId& id, Value& v) const override {
        AcDbObjectPointer<VoskCDirectoryTable> t(id, AcDb::kForRead);
        if (t.openStatus() != Acad::eOk) return false;
        v = m_get(*t.object());
        return true;
    }
    bool setValue(const AcDbObjectId& id, const Value& v) override {
        // The kind is compared before the table is opened, so a setter may read the matching
        // member of the value, such as v.real, without testing it.
        if (v.kind != m_kind) return false;
        AcDbObjectPointer<VoskCDirectoryTable> t(id, AcDb::kForWrite);
        // True only if the setter reports eOk; a refused value therefore looks to the caller the
        // same as a table that would not open.
        return t.openStatus() == Acad::eOk && m_set(*t.object(), v) == Acad::eOk;
    }

protected:
    virtual bool enabledFor(const VoskCDirectoryTable&) const { return true; }

private:
    std::string m_name, m_description;
    Value::Kind m_kind;
    Getter m_get;
    Setter m_set;
};

// The palette lists the choices of these and shows the chosen one's name.
class CProfessionalDynamicEnumPropertyBase : public CProfessionalDynamicPropertyBase {
public:
    using CProfessionalDynamicPropertyBase::CProfessionalDynamicPropertyBase;
};

// The palette puts a button beside these; the typed value is not what sets them.
class CProfessionalDynamicDlgPropertyBase : public CProfessionalDynamicPropertyBase {
public:
    using CProfessionalDynamicPropertyBase::CProfessionalDynamicPropertyBase;
    bool hasDialog() const override { return true; }
};

// Colours travel as integers; the value name marks them as colours rather than plain numbers, and
// subclasses differ just in which colour they read and set.
class ColorProperty : public CProfessionalDynamicPropertyBase {
public:
    using CProfessionalDynamicPropertyBase::CProfessionalDynamicPropertyBase;
    std::string valueName() const override { return "ACAD_COLOR"; }
};

// The setters' answer to a value out of range, given before the table is changed.
Acad::ErrorStatus refused() { return Acad::eInvalidInput; }

// The names of the working database's text styles, in the order of the text style table.
std::vector<std::string> CollectTextStyleNames() {
    std::vector<std::string> names;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbTextStyleTable* t = nullptr;
    // Without a working database or a readable style table the list is empty, which callers get as
    // an ordinary result and not as an error.
    if (!db || db->getTextStyleTable(t, AcDb::kForRead) != Acad::eOk) return names;
    for (const AcDbObjectId& id : t->recordIds()) {
        AcDbTextStyleTableRecord* r = nullptr;
        if (acdbOpenObject(r, id, AcDb::kForRead) != Acad::eOk) continue;  // erased ones do not open
        names.push_back(r->name());
        // Each record is closed as soon as its name is copied, and the table after the loop;
        // objects left open would refuse a later open for writing.
        r->close();
    }
    t->close();
    return names;
}

// The style's name is both the text listed and the value set, so a choice from enumValues goes to
// SetTextStyle unchanged.
class CQUNDirTableStyleProp : public CProfessionalDynamicEnumPropertyBase {
public:
    CQUNDirTableStyleProp()
        : CProfessionalDynamicEnumPropertyBase(
              "字体样式", "目录字体样式", Value::kString,
              [](const VoskCDirectoryTable& t) { return Value::ofText(t.GetTextStyleName()); },
              [](VoskCDirectoryTable& t, const Value& v) { return t.SetTextStyle(v.text); }) {}
    // The styles of the working database as they are now, so a style made meanwhile is listed.
    std::vector<std::pair<std::string, Value>> enumValues() const override {
        std::vector<std::pair<std::string, Value>> out;
        for (const std::string& name : CollectTextStyleNames()) out.push_back({name, Value::ofText(name)});
        return out;
    }
};

// Yes and no are carried as the integers 1 and 0, matching the two choices listed. The setter
// takes any other nonzero number as yes.
class CQUNDirTableDoubleColumnProp : public CProfessionalDynamicEnumPropertyBase {
public:
    CQUNDirTableDoubleColumnProp()
        : CProfessionalDynamicEnumPropertyBase(
              "是否分栏", "目录是否分栏", Value::kInteger,
              [](const VoskCDirectoryTable& t) { return Value::ofInteger(t.IsDoubleColumn() ? 1 : 0); },
              [](VoskCDirectoryTable& t, const Value& v) { return t.SetDoubleColumn(v.integer != 0); }) {}
    std::vector<std::pair<std::string, Value>> enumValues() const override {
        return {{"否", Value::ofInteger(0)}, {"是", Value::ofInteger(1)}};
    }
};

class CQUNDirTableColumnGapProp : public CProfessionalDynamicPropertyBase {
public:
    CQUNDirTableColumnGapProp()
        : CProfessionalDynamicPropertyBase(
              "栏间距", "目录分栏间距", Value::kReal, [](const VoskCDirectoryTable& t) { return Value::ofReal(t.GetColumnGap()); },
              [](VoskCDirectoryTable& t, const Value& v) {
                  // Written as a negated comparison so that NaN is refused too: 0 and 2.5 pass,
                  // while -1 and NaN do not, as a plain v.real < 0 would let NaN through.
                  if (!(v.real >= 0)) return refused();
                  return t.SetColumnGap(v.real);
              }) {}

protected:
    // The gap matters only between two columns, so it is offered only while the table is split.
    // The setter does not repeat this test.
    bool enabledFor(const VoskCDirectoryTable& t) const override { return t.IsDoubleColumn(); }
};

class CQUNDirTableBaseProp : public CProfessionalDynamicDlgPropertyBase {
public:
    CQUNDirTableBaseProp()
        : CProfessionalDynamicDlgPropertyBase(
              "基点", "目录基点XYZ坐标", Value::kString,
              [](const VoskCDirectoryTable& t) {
                  char b[128];
                  AcGePoint3d p = t.GetBasePoint();
                  // The text is for display and rounds to three decimals, so 1.23456 shows as
                  // 1.235; runDialog takes the point itself from the table instead.
                  std::snprintf(b, sizeof b, "%.3f,%.3f,%.3f", p.x, p.y, p.z);
                  return Value::ofText(b);
              },
              // Typed coordinates are not taken: the point is picked with the button.
              [](VoskCDirectoryTable&, const Value&) { return Acad::eOk; }) {}
    // Works in three steps: read the current point, ask for a new one, store it. The reading block
    // closes the table first, since it could not be opened for writing while still open for
    // reading.
    bool runDialog(const AcDbObjectId& id) override {
        AcGePoint3d p;
        {
            AcDbObjectPointer<VoskCDirectoryTable> t(id, AcDb::kForRead);
            if (t.openStatus() != Acad::eOk) return false;
            p = t->GetBasePoint();
        }
        // The current base point is given as the start of the prompt, so the host draws a line
        // from it to the cursor.
        ads_point base = {p.x, p.y, p.z}, picked;
        int rc = acedGetPoint(base, "\n在图中选取一点.\n", picked);
        // Escape or any other answer than a point leaves the table as it was, and the caller
        // learns that nothing was set.
        if (rc != RTNORM) return false;
        AcDbObjectPointer<VoskCDirectoryTable> t(id, AcDb::kForWrite);
        return t.openStatus() == Acad::eOk && t->SetBasePoint({picked[0], picked[1], picked[2]}) == Acad::eOk;
    }
};

// No range is tested here: the status SetCellHeight returns decides whether the new height counts
// as set. The text height below works the same way.
class CQUNDirTableGridHeightProp : public CProfessionalDynamicPropertyBase {
public:
    CQUNDirTableGridHeightProp()
        : CProfessionalDynamicPropertyBase(
              "单元格高", "单元格高度", Value::kReal,
              [](const VoskCDirectoryTable& t) { return Value::ofReal(t.GetCellHeight()); },
              [](VoskCDirectoryTable& t, const Value& v) { return t.SetCellHeight(v.real); }) {}
};

class CQUNDirTableFontHeightProp : public CProfessionalDynamicPropertyBase {
public:
    CQUNDirTableFontHeightProp()
        : CProfessionalDynamicPropertyBase(
              "字高", "单元格字体高度", Value::kReal,
              [](const VoskCDirectoryTable& t) { return Value::ofReal(t.GetTextHeight()); },
              [](VoskCDirectoryTable& t, const Value& v) { return t.SetTextHeight(v.real); }) {}
};

// The integer is cut to the 16 bits the table's colour has; the usual colour indexes, up to 256
// for ByLayer, pass unchanged.
class CQUNDirTableHeaderColorProp : public ColorProperty {
public:
    CQUNDirTableHeaderColorProp()
        : ColorProperty(
              "标题颜色", "标题文本颜色", Value::kInteger,
              [](const VoskCDirectoryTable& t) { return Value::ofInteger(t.GetHeaderColor()); },
              [](VoskCDirectoryTable& t, const Value& v) { return t.SetHeaderColor(Adesk::UInt16(v.integer & 0xFFFF)); }) {}
};

class CQUNDirTableTextColorProp : public ColorProperty {
public:
    CQUNDirTableTextColorProp()
        : ColorProperty(
              "文本颜色", "普通文本颜色", Value::kInteger,
              [](const VoskCDirectoryTable& t) { return Value::ofInteger(t.GetTextColor()); },
              [](VoskCDirectoryTable& t, const Value& v) { return t.SetTextColor(Adesk::UInt16(v.integer & 0xFFFF)); }) {}
};

class CQUNDirTableRowsProp : public CProfessionalDynamicPropertyBase {
public:
    CQUNDirTableRowsProp()
        : CProfessionalDynamicPropertyBase(
              "行数", "目录行数", Value::kInteger,
              [](const VoskCDirectoryTable& t) { return Value::ofInteger(t.GetRowsPerBlock()); },
              [](VoskCDirectoryTable& t, const Value& v) {
                  // The upper limit is the largest Int16. The test runs on the wider integer,
                  // before the cast, because 32768 would otherwise turn into a negative row count.
                  if (v.integer < VoskCDirectoryTable::kMinRowsPerBlock || v.integer > 32767) return refused();
                  return t.SetRowsPerBlock(Adesk::Int16(v.integer));
              }) {}
};

class CQUNDirTableStartIndexProp : public CProfessionalDynamicPropertyBase {
public:
    CQUNDirTableStartIndexProp()
        : CProfessionalDynamicPropertyBase(
              "起始行", "目录显示起始行", Value::kInteger,
              [](const VoskCDirectoryTable& t) { return Value::ofInteger(t.GetStartRow()); },
              [](VoskCDirectoryTable& t, const Value& v) {
                  // Both ends are allowed: with ten rows, 0 and 10 pass while 11 is refused. The
                  // last test keeps the cast to Int16 from wrapping in tables with more rows than
                  // that.
                  if (v.integer < 0 || v.integer > t.GetRowCount() || v.integer > 32767) return refused();
                  return t.SetStartRow(Adesk::Int16(v.integer));
              }) {}
};

}  // namespace

// Takes ownership of the property: the shared pointer made here deletes it when the last holder
// lets go, so pass a newly allocated object and do not delete it or add it twice.
void AddDynamicPropertyFactory(ArxDynamicProperty* property, const AcRxClass* cls) {
    arxAddDynamicProperty(cls, std::shared_ptr<ArxDynamicProperty>(property));
}

void AddDirTableProperties() {
    const AcRxClass* cls = VoskCDirectoryTable::desc();
    // The palette lists them in this order.
    AddDynamicPropertyFactory(new CQUNDirTableBaseProp, cls);
    AddDynamicPropertyFactory(new CQUNDirTableGridHeightProp, cls);
    AddDynamicPropertyFactory(new CQUNDirTableFontHeightProp, cls);
    AddDynamicPropertyFactory(new CQUNDirTableStyleProp, cls);
    AddDynamicPropertyFactory(new CQUNDirTableHeaderColorProp, cls);
    AddDynamicPropertyFactory(new CQUNDirTableTextColorProp, cls);
    AddDynamicPropertyFactory(new CQUNDirTableRowsProp, cls);
    AddDynamicPropertyFactory(new CQUNDirTableStartIndexProp, cls);
    AddDynamicPropertyFactory(new CQUNDirTableDoubleColumnProp, cls);
    AddDynamicPropertyFactory(new CQUNDirTableColumnGapProp, cls);
}

// The host takes each property as it is added: there is no list to register afterwards.
void AddDynamicProperties() { AddDirTableProperties(); }

// Removal names the same class the properties were added under, so a property added to the list
// above needs no change here.
void RemoveDynamicProperties() { arxRemoveDynamicProperties(VoskCDirectoryTable::desc()); }

}  // namespace dirtable
