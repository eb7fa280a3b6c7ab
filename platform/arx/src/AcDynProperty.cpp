/*
 * Keeps a process-wide table of added properties by class. A query walks up through myParent() and
 * joins the lists from the root class down, so inherited properties come before the class's own.
 * Results share ownership, so a property handed out survives its removal from the table.
 */
#include "arx/AcDynProperty.h"

#include <algorithm>
#include <map>

namespace {
std::map<const AcRxClass*, std::vector<std::shared_ptr<ArxDynamicProperty>>>& registry() {
    static std::map<const AcRxClass*, std::vector<std::shared_ptr<ArxDynamicProperty>>> r;
    return r;
}
}  // namespace

void arxAddDynamicProperty(const AcRxClass* cls, std::shared_ptr<ArxDynamicProperty> property) {
    if (cls && property) registry()[cls].push_back(std::move(property));
}

void arxRemoveDynamicProperties(const AcRxClass* cls) { registry().erase(cls); }

void arxRemoveDynamicPropertiesIf(const std::function<bool(const ArxDynamicProperty*)>& test) {
    for (auto it = registry().begin(); it != registry().end();) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return test(p.get()); }), list.end());
        // The iterator moves on through erase's result, as an erased entry's iterator is invalid;
        // emptied classes are dropped.
        it = list.empty() ? registry().erase(it) : std::next(it);
    }
}

std::vector<std::shared_ptr<ArxDynamicProperty>> arxDynamicProperties(const AcRxClass* cls) {
    std::vector<const AcRxClass*> chain;
    for (const AcRxClass* c = cls; c; c = c->myParent()) chain.insert(chain.begin(), c);
    std::vector<std::shared_ptr<ArxDynamicProperty>> out;
    for (const AcRxClass* c : chain) {
        auto it = registry().find(c);
        if (it != registry().end()) out.insert(out.end(), it->second.begin(), it->second.end());
    }
    return out;
}
