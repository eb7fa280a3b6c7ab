#include "arx/AcDynProperty.h"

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
