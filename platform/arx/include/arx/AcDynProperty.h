// Properties that a module adds to the host's property palette for the objects of its classes.
// The palette asks each property of a selected object's class (and its parents) for its name,
// category and value, and hands edits back; every call opens and closes the object itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "arx/AcDb.h"

struct ArxPropertyValue {
    enum Kind { kString, kReal, kInteger };
    Kind kind = kString;
    std::string text;
    double real = 0;
    long integer = 0;
    static ArxPropertyValue ofText(std::string s) { return {kString, std::move(s), 0, 0}; }
    static ArxPropertyValue ofReal(double d) { return {kReal, {}, d, 0}; }
    static ArxPropertyValue ofInteger(long i) { return {kInteger, {}, 0, i}; }
    bool operator==(const ArxPropertyValue&) const = default;
};

class ArxDynamicProperty {
public:
    virtual ~ArxDynamicProperty() = default;
    virtual std::string displayName() const = 0;
    virtual std::string description() const { return {}; }
    virtual std::string categoryName() const { return {}; }
    virtual ArxPropertyValue::Kind valueType() const = 0;
    // A name of a value kind the palette edits in its own way ("ACAD_COLOR": a colour index).
    virtual std::string valueName() const { return {}; }
    virtual bool isEnabled(const AcDbObjectId&) const { return true; }
    virtual bool isReadOnly() const { return false; }
    virtual bool getValue(const AcDbObjectId& id, ArxPropertyValue& value) const = 0;
    // False when the object cannot be changed or the value is refused; the object keeps its value.
    virtual bool setValue(const AcDbObjectId&, const ArxPropertyValue&) { return false; }
    // A property chosen from a list: names and their values, asked afresh each time.
    virtual std::vector<std::pair<std::string, ArxPropertyValue>> enumValues() const { return {}; }
    // A property with a button: what the button does; true when it changed the object.
    virtual bool hasDialog() const { return false; }
    virtual bool runDialog(const AcDbObjectId&) { return false; }
};

void arxAddDynamicProperty(const AcRxClass* cls, std::shared_ptr<ArxDynamicProperty> property);
void arxRemoveDynamicProperties(const AcRxClass* cls);
// Removes the properties for which |test| holds (the host's clean-up after a module goes).
void arxRemoveDynamicPropertiesIf(const std::function<bool(const ArxDynamicProperty*)>& test);
// The properties of a class and of its parents, in the order they were added.
std::vector<std::shared_ptr<ArxDynamicProperty>> arxDynamicProperties(const AcRxClass* cls);
