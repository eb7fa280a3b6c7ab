/*
 * Builds the text of XML start and end tags. A pair escapes its value and renders itself once, at
 * construction, then appends itself to the tag it was given; the tag joins its pairs in list order
 * and deletes them when it is destroyed.
 */
#include <tagparse/ConvertXML.h>
#include <tagparse/XmlTag.h>

CbXmlAVPair::CbXmlAVPair(CbXmlStartTag* tag, const std::string& name, const std::string& value)
    : name_(name), value_(CConvertXML::CsAsciiToXML(value)) {
  // Chosen from the raw value, before escaping: a"b is wrapped in single quotes, it's in double
  // quotes.
  const char quote = value.find('"') != std::string::npos ? '\'' : '"';
  pair_ = name_ + "=" + quote + value_ + quote;
  if (tag) tag->AddCbXmlAVPairLast(this);
}

CbXmlAVPair::~CbXmlAVPair() {
  // Unlinking here keeps the tag's list valid when a pair is deleted on its own.
  if (CbXmlStartTag* tag = link_.owner) tag->RemoveCbXmlAVPair(this);
}

CbXmlStartTag::~CbXmlStartTag() { DeleteAllCbXmlAVPair(); }

void CbXmlStartTag::AddAVPair(const std::string& name, const std::string& value) {
  new CbXmlAVPair(this, name, value);
}

void CbXmlStartTag::AddAVPair(const std::string& name, int value) {
  new CbXmlAVPair(this, name, std::to_string(value));
}

void CbXmlStartTag::vCreateTag() {
  text_ = "<" + tagPrefix_ + name_;
  for (CbXmlAVPair* p = GetFirstCbXmlAVPair(); p; p = GetNextCbXmlAVPair(p)) {
    text_ += ' ';
    text_ += p->GetCsPair();
  }
  if (emptyElement_) text_ += " /";
  text_ += '>';
}

void CbXmlEndTag::vCreateTag() { text_ = "</" + tagPrefix_ + name_ + ">"; }
