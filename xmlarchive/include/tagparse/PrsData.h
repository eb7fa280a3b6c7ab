#pragma once
// The element tree that the archive reader builds: a document lists every element in the order
// its start tag was read; each element keeps its attributes and its place under its parent.
// Only element names and attribute values are kept; text content and comments are dropped.
#include <string>

#include <basekit/Relation.h>

class CPrsData;
class CPrsElementBase;
class CPrsNode;
class CPrsAttribute;

namespace tagparse::detail {
struct DocumentElements;
struct NodeChildren;
struct ElementAttributes;
}  // namespace tagparse::detail

// One attribute: a name and its value as text in memory (UTF-8).
class CPrsAttribute {
 public:
  // Appends itself to the owner's attributes.
  CPrsAttribute(CPrsElementBase* owner, const std::string& name, const std::string& value);
  virtual ~CPrsAttribute();
  CPrsAttribute(const CPrsAttribute&) = delete;
  CPrsAttribute& operator=(const CPrsAttribute&) = delete;

  const std::string& GetCsName() const { return name_; }
  const std::string& GetCsValue() const { return value_; }
  CPrsElementBase* GetCPrsElementBase() const { return link_.owner; }

 private:
  friend struct tagparse::detail::ElementAttributes;
  basekit::RelationLink<CPrsElementBase, CPrsAttribute> link_;
  std::string name_;
  std::string value_;
};

namespace tagparse::detail {
struct DocumentElements {
  using Owner = CPrsData;
  using Member = CPrsElementBase;
  static basekit::RelationHead<CPrsElementBase>& head(CPrsData* d);
  static basekit::RelationLink<CPrsData, CPrsElementBase>& link(CPrsElementBase* e);
};
struct NodeChildren {
  using Owner = CPrsNode;
  using Member = CPrsElementBase;
  static basekit::RelationHead<CPrsElementBase>& head(CPrsNode* n);
  static basekit::RelationLink<CPrsNode, CPrsElementBase>& link(CPrsElementBase* e);
};
struct ElementAttributes {
  using Owner = CPrsElementBase;
  using Member = CPrsAttribute;
  static basekit::RelationHead<CPrsAttribute>& head(CPrsElementBase* e);
  static basekit::RelationLink<CPrsElementBase, CPrsAttribute>& link(CPrsAttribute* a) { return a->link_; }
};
}  // namespace tagparse::detail

// Base of every element. attributes is expat's list: name and value in turn, ended by the
// first missing name or value (it may be null). With convert nonzero the values pass
// CConvertXML::CsUTF8toASCII.
class CPrsElementBase {
 public:
  CPrsElementBase(CPrsData* document, const std::string& name, const char* const* attributes,
                  int convert);
  // Deletes the attributes and leaves the document and the parent.
  virtual ~CPrsElementBase();
  CPrsElementBase(const CPrsElementBase&) = delete;
  CPrsElementBase& operator=(const CPrsElementBase&) = delete;

  const std::string& GetCsName() const { return name_; }
  CPrsData* GetCPrsData() const { return docLink_.owner; }
  CPrsNode* GetCPrsNode() const { return parentLink_.owner; }

  using CPrsAttributeIterator = basekit::RelationIterator<tagparse::detail::ElementAttributes>;
  BASEKIT_ONE_TO_MANY_MEMBERS(CPrsAttribute, tagparse::detail::ElementAttributes)

  // The first attribute with that name, or null.
  CPrsAttribute* pFindAttribute1(const std::string& name);
  // Finds nothing here; a node looks at itself and, when recursive, its subtree.
  virtual CPrsAttribute* vpFindAttribute2(const std::string& elementName,
                                          const std::string& attributeName, int recursive);

 private:
  friend struct tagparse::detail::DocumentElements;
  friend struct tagparse::detail::NodeChildren;
  friend struct tagparse::detail::ElementAttributes;
  friend class CPrsNode;
  basekit::RelationHead<CPrsAttribute> attributes_;
  basekit::RelationLink<CPrsData, CPrsElementBase> docLink_;
  basekit::RelationLink<CPrsNode, CPrsElementBase> parentLink_;
  std::string name_;
};

// An element that holds children. Every element the reader creates is a node.
class CPrsNode : public CPrsElementBase {
 public:
  CPrsNode(CPrsData* document, const std::string& name, const char* const* attributes, int convert);
  // Detaches the children first: deleting a node never deletes them (the document does).
  ~CPrsNode() override;

  using CPrsElementBaseIterator = basekit::RelationIterator<tagparse::detail::NodeChildren>;
  BASEKIT_ONE_TO_MANY_MEMBERS(CPrsElementBase, tagparse::detail::NodeChildren)
  // Detaches every child (with iterator repair) and deletes none.
  void RemoveAllCPrsElementBase();

  // The first direct child with that name, or null.
  CPrsElementBase* pFindNode(const std::string& name);
  // This node when its name is elementName and it has the attribute; otherwise, when
  // recursive, the first match of a depth-first pre-order search of the subtree.
  CPrsAttribute* vpFindAttribute2(const std::string& elementName, const std::string& attributeName,
                                  int recursive) override;

 private:
  friend struct tagparse::detail::NodeChildren;
  basekit::RelationHead<CPrsElementBase> children_;
};

// An element without children; its values are always converted.
class CPrsLeaf : public CPrsElementBase {
 public:
  CPrsLeaf(CPrsData* document, const std::string& name, const char* const* attributes);
};

// The document: owns every element.
class CPrsData {
 public:
  CPrsData() = default;
  virtual ~CPrsData();
  CPrsData(const CPrsData&) = delete;
  CPrsData& operator=(const CPrsData&) = delete;

  using CPrsElementBaseIterator = basekit::RelationIterator<tagparse::detail::DocumentElements>;
  BASEKIT_ONE_TO_MANY_MEMBERS(CPrsElementBase, tagparse::detail::DocumentElements)

  // The first element in document order with that name, or null.
  CPrsElementBase* pFindNode(const std::string& name);

 private:
  friend struct tagparse::detail::DocumentElements;
  basekit::RelationHead<CPrsElementBase> elements_;
};

namespace tagparse::detail {
inline basekit::RelationHead<CPrsElementBase>& DocumentElements::head(CPrsData* d) { return d->elements_; }
inline basekit::RelationLink<CPrsData, CPrsElementBase>& DocumentElements::link(CPrsElementBase* e) {
  return e->docLink_;
}
inline basekit::RelationHead<CPrsElementBase>& NodeChildren::head(CPrsNode* n) { return n->children_; }
inline basekit::RelationLink<CPrsNode, CPrsElementBase>& NodeChildren::link(CPrsElementBase* e) {
  return e->parentLink_;
}
inline basekit::RelationHead<CPrsAttribute>& ElementAttributes::head(CPrsElementBase* e) { return e->attributes_; }
}  // namespace tagparse::detail
