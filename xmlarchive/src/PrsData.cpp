/*
 * Keeps parsed XML as a tree whose elements can be linked both to a document and to a parent node.
 * The document owns its elements: deleting it deletes them, while deleting a node just unlinks its
 * children. Attributes belong to their element. Elements and attributes unlink themselves when
 * deleted, so a caller may delete an attribute it has used up. Lookups return the first match, or
 * null.
 */
#include <tagparse/ConvertXML.h>
#include <tagparse/PrsData.h>

CPrsAttribute::CPrsAttribute(CPrsElementBase* owner, const std::string& name, const std::string& value)
    : name_(name), value_(value) {
  if (owner) owner->AddCPrsAttributeLast(this);
}

CPrsAttribute::~CPrsAttribute() {
  if (CPrsElementBase* owner = link_.owner) owner->RemoveCPrsAttribute(this);
}

CPrsElementBase::CPrsElementBase(CPrsData* document, const std::string& name,
                                 const char* const* attributes, int convert)
    : name_(name) {
  if (document) document->AddCPrsElementBaseLast(this);
  if (!attributes) return;
  try {
    // The array holds names and values in turn and ends with a null: Name, x, null makes one
    // attribute. The new attribute is not lost, as its constructor hands it to this element.
    for (const char* const* a = attributes; a[0] && a[1]; a += 2) {
      const std::string value = convert ? CConvertXML::CsUTF8toASCII(a[1]) : std::string(a[1]);
      new CPrsAttribute(this, a[0], value);
    }
  } catch (...) {
    // No destructor runs for an element whose constructor fails: leave the document here so
    // that it keeps no pointer to freed memory.
    DeleteAllCPrsAttribute();
    if (document) document->RemoveCPrsElementBase(this);
    throw;
  }
}

CPrsElementBase::~CPrsElementBase() {
  DeleteAllCPrsAttribute();
  if (CPrsNode* parent = parentLink_.owner) parent->RemoveCPrsElementBase(this);
  if (CPrsData* document = docLink_.owner) document->RemoveCPrsElementBase(this);
}

CPrsAttribute* CPrsElementBase::pFindAttribute1(const std::string& name) {
  for (CPrsAttribute* a = GetFirstCPrsAttribute(); a; a = GetNextCPrsAttribute(a))
    if (a->GetCsName() == name) return a;
  return nullptr;
}

// An element class that does not override this finds nothing; CPrsNode does the real search.
CPrsAttribute* CPrsElementBase::vpFindAttribute2(const std::string&, const std::string&, int) {
  return nullptr;
}

CPrsNode::CPrsNode(CPrsData* document, const std::string& name, const char* const* attributes,
                   int convert)
    : CPrsElementBase(document, name, attributes, convert) {}

// Must run while the child list still exists; a child left linked would later call its dead parent
// from its own destructor.
CPrsNode::~CPrsNode() { RemoveAllCPrsElementBase(); }

void CPrsNode::RemoveAllCPrsElementBase() {
  while (CPrsElementBase* child = GetFirstCPrsElementBase()) RemoveCPrsElementBase(child);
}

CPrsElementBase* CPrsNode::pFindNode(const std::string& name) {
  for (CPrsElementBase* e = GetFirstCPrsElementBase(); e; e = GetNextCPrsElementBase(e))
    if (e->GetCsName() == name) return e;
  return nullptr;
}

// Walks the subtree by its links rather than by recursion, so that a deeply nested file cannot
// exhaust the stack. Only nodes can match, as only they answer the question.
CPrsAttribute* CPrsNode::vpFindAttribute2(const std::string& elementName,
                                          const std::string& attributeName, int recursive) {
  // A node with the right name but without the attribute does not end the search.
  auto match = [&](CPrsElementBase* e) -> CPrsAttribute* {
    auto* node = dynamic_cast<CPrsNode*>(e);
    if (!node || node->GetCsName() != elementName) return nullptr;
    return node->pFindAttribute1(attributeName);
  };
  if (CPrsAttribute* a = match(this)) return a;
  if (!recursive) return nullptr;
  // Children are visited before siblings: with B and D below this node and C below B, the order is
  // B, C, D. From D the climb reaches this node and the search ends.
  CPrsElementBase* e = GetFirstCPrsElementBase();
  while (e) {
    if (CPrsAttribute* a = match(e)) return a;
    auto* node = dynamic_cast<CPrsNode*>(e);
    if (node && node->GetFirstCPrsElementBase()) {
      e = node->GetFirstCPrsElementBase();
      continue;
    }
    // Climb until an element has a next sibling, stopping at this node.
    while (e && e != this) {
      CPrsNode* parent = e->GetCPrsNode();
      if (CPrsElementBase* sibling = parent->GetNextCPrsElementBase(e)) {
        e = sibling;
        break;
      }
      e = parent;
    }
    if (e == this) break;
  }
  return nullptr;
}

CPrsLeaf::CPrsLeaf(CPrsData* document, const std::string& name, const char* const* attributes)
    : CPrsElementBase(document, name, attributes, 1) {}

CPrsData::~CPrsData() { DeleteAllCPrsElementBase(); }

// Unlike the search in CPrsNode, this covers elements at any depth, in order of creation, since
// elements register here when built.
CPrsElementBase* CPrsData::pFindNode(const std::string& name) {
  for (CPrsElementBase* e = GetFirstCPrsElementBase(); e; e = GetNextCPrsElementBase(e))
    if (e->GetCsName() == name) return e;
  return nullptr;
}
