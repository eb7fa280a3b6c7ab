#pragma once
// The template expander. A template is text with embedded markers:
//   ${expr}          the value of the expression
//   ${expr#N}        a number with N decimals (0..15)
//   ${let stmt; ...} statements run for their effect; nothing is written
//   ${if cond} ... ${elif cond} ... ${else} ... ${end}   conditional text, nestable
//   ${for x in list} ... ${end}, ${for k, x in list} ... ${end}   the text once per item
//   ${-- comment}    nothing
//   $$               a literal '$'
// Everything else passes through unchanged (RTF groups and control words, '^', CR LF).
// Unescape prepares a stored template: '$' at the end of a line joins the next line, and
// line ends become CR LF. Expand then replaces the markers, asking GetValue for each value.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <basekit/MMgt.h>
#include <exprcalc/Value.h>
#include <toolbase/QZString.h>

namespace QZUtil {

class CXInterpreter;

class CXExpRex {
 private:
  struct Unescaped;

 public:
  CXExpRex();
  static void* operator new(std::size_t size) { return MMgt::Allocate(size); }
  static void operator delete(void* block) noexcept { MMgt::Free(block); }

  // The value hooks, in this order. Expand asks the int forms for the values it writes (the
  // int is the decimals of a '#N' format, -1 for none) and the plain String form for
  // conditions, let statements and loop variables. By default each form falls back on the
  // next simpler one: the int forms format what the plain forms give (with decimals, what
  // Evaluate gives), the String form asks the std::string form, and that one has nothing to
  // evaluate with and throws ExprError. A derived class overrides the form it has.
  virtual void GetValue(std::string_view expression, int decimals, String& result);
  virtual void GetValue(std::string_view expression, String& result);
  virtual void GetValue(std::string_view expression, int decimals, std::string& result);
  // Appends the value to result.
  virtual void GetValue(std::string_view expression, std::string& result);
  virtual ~CXExpRex();
  // The value itself: the list of a for loop, the number a '#N' format rounds. By default the
  // text of GetValue as a text value; an expander with an interpreter gives the real value.
  virtual Value Evaluate(std::string_view expression);

  // An expander that evaluates in an interpreter gives it here. Its markers' statements (values,
  // conditions, let, loop lists) are then parsed once per template and run with evaluation on,
  // the loops' assignments run there too, and the values of the markers come to FormatValue; the
  // text is what the text hooks would give. Null (the default, and when there is no
  // interpreter): the hooks above.
  virtual CXInterpreter* MarkerInterpreter();
  // Appends the text written for a marker's value to out (decimals: of its '#N' format, -1 for
  // none). By default as the int hooks format it.
  virtual void FormatValue(const Value& value, int decimals, std::string& out);

  // keepLineEnds: false turns LF and lone CR into CR LF, as result texts need.
  void Unescape(std::string_view templateText, String& out, bool keepLineEnds);
  // Throws ExprError naming the marker (its number, its line in the template Unescape was
  // given, and its text) that failed.
  void Expand(std::string_view unescaped, String& out);
  // Unescape(templateText, text, false) and then Expand(text, ...), the expansion appended to
  // out: the same text and the same errors, without making the unescaped text or finding it
  // again by its bytes. What a book does with each stored template. On failure out is left as
  // it was.
  void ExpandTemplate(std::string_view templateText, std::string& out);
  // A stored template made ready for ExpandTemplate: a caller that keeps a template's text as it
  // is (a book reads each template once) holds this beside it, so that no expansion has to find
  // the template again by its bytes. Empty until made.
  class Prepared {
   public:
    explicit operator bool() const { return static_cast<bool>(unescaped_); }

   private:
    friend class CXExpRex;
    std::shared_ptr<Unescaped> unescaped_;
  };
  static Prepared Prepare(std::string_view templateText);
  // As ExpandTemplate of the text |prepared| was made from.
  void ExpandTemplate(const Prepared& prepared, std::string& out);

  // A value text with the given decimals; non-numeric texts are returned unchanged.
  static std::string applyDecimals(std::string_view value, int decimals);

 private:
  struct Expansion;
  friend struct Expansion;
  static std::shared_ptr<Unescaped> Unescaping(std::string_view templateText, bool keepLineEnds);
  // The kept unescaping of a template, made on its first use.
  static std::shared_ptr<Unescaped> KeptUnescaping(std::string_view templateText, bool keepLineEnds);
  // Expands text onto out; u, when given, is the unescaping text came from.
  void ExpandText(std::string_view text, Unescaped* u, std::string& out);
  // What the last Unescape gave (its text, where it joined lines away, the template read from
  // it), shared with the next Unescape of the same template, so that Expand can give the
  // template's own line numbers and find the template read without looking for it.
  std::shared_ptr<Unescaped> unescaped_;
};

}  // namespace QZUtil
