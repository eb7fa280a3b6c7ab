#pragma once
// An item's remark and section properties as the library manager shows and edits them: the
// description text of the information view and the data of the two remark dialogs (a profile's,
// and a thermal-break profile's with its calculation length). Database errors never reach the
// user: reading gives the defaults, the description falls back to its short form.
#include <optional>
#include <string>

class CADOEXDatabase;

namespace profilelib {

// The item's remark, right-trimmed; empty when there is none or it cannot be read.
std::string ReadItemRemark(CADOEXDatabase& db, int item);
// Stores |remark| exactly as typed (quotes and all) as the item's remark; false when the
// database refuses.
bool WriteItemRemark(CADOEXDatabase& db, int item, const std::string& remark);

// A thermal-break profile's remark and calculation length (metres).
struct ComposedRemark {
  std::string remark;
  double length = 4.0;
  std::string lengthText = "4.0";  // "%.3f" of the stored length once read
};
ComposedRemark ReadComposedRemark(CADOEXDatabase& db, int item);
// Whether the item is a thermal-break profile (it has a composite row); false when the database
// cannot tell.
bool IsComposedItem(CADOEXDatabase& db, int item);

// The number a length field holds: its leading decimal number, 0 when it holds none.
double LengthOfText(const std::string& text);
// Whether OK can be pressed: the remark changed, or (thermal-break profiles) the length changed
// to more than 0.05 m.
inline bool RemarkChanged(const std::string& stored, const std::string& shown) { return stored != shown; }
bool ComposedRemarkChanged(const ComposedRemark& stored, const std::string& remark, const std::string& lengthText);

// The text of the manager's information view for the selected item (none: "当前没有选择图形").
// Units are written "cm^4": the view raises the character after each "^".
std::string ProfileInfoText(CADOEXDatabase& db, std::optional<int> item);

}  // namespace profilelib
