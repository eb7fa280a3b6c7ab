#pragma once
// Tag builders of the archive writer: start tags with their attribute-value pairs, end tags.
#include <string>

#include <basekit/Relation.h>

class CbXmlStartTag;
class CbXmlAVPair;

namespace tagparse::detail {
struct StartTagPairs;
}  // namespace tagparse::detail

class CbXmlTag {
 public:
  explicit CbXmlTag(const std::string& name) : name_(name), tagPrefix_(prefix_) {}
  virtual ~CbXmlTag() = default;

  // Builds the tag text with the tag's prefix.
  operator std::string() { vCreateTag(); return text_; }
  const std::string& GetCsName() const { return name_; }
  // The prefix of this tag (a namespace prefix and ":", or empty); an archive gives its own, so
  // no archive's prefix reaches another's tags.
  void SetTagPrefix(const std::string& prefix) { tagPrefix_ = prefix; }
  const std::string& GetTagPrefix() const { return tagPrefix_; }

  // The prefix a tag starts with when nobody gives it one (archives never change it).
  static void SetCsNamespacePrefix(const std::string& prefix) { prefix_ = prefix; }
  static const std::string& GetCsNamespacePrefix() { return prefix_; }

 protected:
  virtual void vCreateTag() {}
  std::string text_;
  std::string name_;
  std::string tagPrefix_;

 private:
  static inline std::string prefix_;
};

// One attribute of a start tag; appends itself to the tag. The value is escaped; the quote is an
// apostrophe when the value holds a double quote.
class CbXmlAVPair {
 public:
  CbXmlAVPair(CbXmlStartTag* tag, const std::string& name, const std::string& value);
  virtual ~CbXmlAVPair();
  CbXmlAVPair(const CbXmlAVPair&) = delete;
  CbXmlAVPair& operator=(const CbXmlAVPair&) = delete;

  CbXmlStartTag* GetCbXmlStartTag() const { return link_.owner; }
  const std::string& GetCsAttribute() const { return name_; }
  const std::string& GetCsValue() const { return value_; }
  const std::string& GetCsPair() const { return pair_; }

 private:
  friend struct tagparse::detail::StartTagPairs;
  basekit::RelationLink<CbXmlStartTag, CbXmlAVPair> link_;
  std::string name_;
  std::string value_;
  std::string pair_;
};

namespace tagparse::detail {
struct StartTagPairs {
  using Owner = CbXmlStartTag;
  using Member = CbXmlAVPair;
  static basekit::RelationHead<CbXmlAVPair>& head(CbXmlStartTag* t);
  static basekit::RelationLink<CbXmlStartTag, CbXmlAVPair>& link(CbXmlAVPair* p) { return p->link_; }
};
}  // namespace tagparse::detail

class CbXmlStartTag : public CbXmlTag {
 public:
  explicit CbXmlStartTag(const std::string& name, int emptyElement = 0)
      : CbXmlTag(name), emptyElement_(emptyElement) {}
  // Deletes the pairs first to last.
  ~CbXmlStartTag() override;

  using CbXmlAVPairIterator = basekit::RelationIterator<tagparse::detail::StartTagPairs>;
  BASEKIT_ONE_TO_MANY_MEMBERS(CbXmlAVPair, tagparse::detail::StartTagPairs)

  void AddAVPair(const std::string& name, const std::string& value);
  void AddAVPair(const std::string& name, int value);

 protected:
  void vCreateTag() override;

 private:
  friend struct tagparse::detail::StartTagPairs;
  basekit::RelationHead<CbXmlAVPair> pairs_;
  int emptyElement_;
};

class CbXmlEndTag : public CbXmlTag {
 public:
  explicit CbXmlEndTag(const std::string& name) : CbXmlTag(name) {}

 protected:
  void vCreateTag() override;
};

namespace tagparse::detail {
inline basekit::RelationHead<CbXmlAVPair>& StartTagPairs::head(CbXmlStartTag* t) { return t->pairs_; }
}  // namespace tagparse::detail
