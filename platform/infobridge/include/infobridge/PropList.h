#pragma once
// The toolkit-neutral property list: groups of items, each with a name, a value, a description,
// a data id, an optional list of choices, and enabled and visible states. Edits go through the
// list, which asks ValidateItemData before it takes a value and calls OnPropertyChanged after;
// a refused value leaves the item as it was. Listeners hear of every change so that a view can
// redraw the affected row.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CQUNPPropList;

class CQUNPProp {
 public:
  enum Kind { kGroup, kText, kNumber, kChoice, kColour, kFile };

  // A group.
  explicit CQUNPProp(std::string name);
  // A text item; kChoice/kFile with the same text constructor.
  CQUNPProp(Kind kind, std::string name, std::string value, std::string description, std::uintptr_t data = 0);
  // A number item.
  CQUNPProp(std::string name, double value, std::string description, std::uintptr_t data = 0);
  // A colour item (0x00BBGGRR).
  static std::unique_ptr<CQUNPProp> Colour(std::string name, std::uint32_t colour, std::string description,
                                           std::uintptr_t data = 0);
  virtual ~CQUNPProp();
  CQUNPProp(const CQUNPProp&) = delete;
  CQUNPProp& operator=(const CQUNPProp&) = delete;

  Kind GetKind() const { return kind_; }
  bool IsGroup() const { return kind_ == kGroup; }
  const std::string& GetName() const { return name_; }
  const std::string& GetDescription() const { return description_; }
  std::uintptr_t GetData() const { return data_; }

  // The value as text: numbers in the list's double format, colours as decimal.
  std::string GetValueText() const;
  double GetNumber() const { return number_; }
  std::uint32_t GetColour() const { return colour_; }
  // A colour item's two buttons besides its colours: the one for any other colour (a colour
  // dialog) and the automatic one, which picks the automatic colour. Empty texts: no button.
  void EnableOtherButton(std::string text) { otherText_ = std::move(text); }
  void EnableAutomaticButton(std::string text, std::uint32_t colour) {
    automaticText_ = std::move(text);
    automaticColour_ = colour;
  }
  const std::string& GetOtherButtonText() const { return otherText_; }
  const std::string& GetAutomaticButtonText() const { return automaticText_; }
  std::uint32_t GetAutomaticColour() const { return automaticColour_; }

  // Choices: the texts offered. AllowEdit: whether a value outside them may be typed (always
  // true for text and number items, false for choice and colour items by default).
  void AddOption(const std::string& option) { options_.push_back(option); }
  const std::vector<std::string>& GetOptions() const { return options_; }
  void RemoveAllOptions() { options_.clear(); }
  // Replaces the texts offered; the list's views hear of it.
  void SetOptions(std::vector<std::string> options);
  void AllowEdit(bool allow) { allowEdit_ = allow; }
  bool IsAllowEdit() const { return allowEdit_; }
  // The table the choices are the rows of (a material grade, a product): a closed choice refuses
  // another value naming it. Empty: a list of the program's own.
  void SetSource(std::string table) { source_ = std::move(table); }
  const std::string& GetSource() const { return source_; }
  // A closed choice whose value is none of its choices: a stored name no list holds (an older
  // file, a table that changed). Views show such a value as it stands and mark it; they never
  // show a choice in its place, since the engineer must see what was calculated.
  bool IsValueOffList() const;

  // Whether the item takes edits at all (read-only items show their value only).
  void Enable(bool enable);
  bool IsEnabled() const { return enabled_; }
  void Show(bool show);
  bool IsVisible() const { return visible_; }

  // Groups.
  CQUNPProp* AddSubItem(std::unique_ptr<CQUNPProp> item);
  int GetSubItemsCount() const { return static_cast<int>(children_.size()); }
  CQUNPProp* GetSubItem(int i) const { return children_[static_cast<std::size_t>(i)].get(); }
  CQUNPProp* GetParent() const { return parent_; }
  // Puts the item right after the child with that data id (at the end when there is none).
  CQUNPProp* InsertSubItemAfter(std::unique_ptr<CQUNPProp> item, std::uintptr_t data);
  // Puts the item at that position among the children (at the end past the last).
  CQUNPProp* InsertSubItemAt(std::unique_ptr<CQUNPProp> item, int position);
  // Removes the child with that data id; nothing happens when there is none.
  void RemoveSubItem(std::uintptr_t data);
  // Takes that child out and hands it over (null when it is no child of this item).
  std::unique_ptr<CQUNPProp> TakeSubItem(CQUNPProp* child);
  // Relabels the item in place.
  void SetName(const std::string& name);
  void SetDescription(const std::string& description);

  // Items whose value is chosen in a dialog show a button beside their value (and usually take no
  // typed text). The view calls OnClickButton when it is pressed; an item that takes a new value
  // from its dialog passes it on with NotifyButtonEdit, so that the adaptor hears of it as of a
  // typed edit. The list the item belongs to, null before it is added.
  bool HasButton() const { return hasButton_; }
  void SetHasButton(bool has) { hasButton_ = has; }
  virtual void OnClickButton() {}
  CQUNPPropList* GetList() const { return list_; }

  // Sets the value without asking anybody (adaptors filling or correcting their items).
  void SetValue(const std::string& text);
  void SetValue(double number);
  void SetColour(std::uint32_t colour);

  // A number shown with a fixed count of decimals (a result, as the book prints it); -1 (the
  // default): the shared format.
  void SetDecimals(int decimals) { decimals_ = decimals; }

  // The unit of the value, which views show beside it (never in the value or the label).
  void SetUnit(std::string unit) { unit_ = std::move(unit); }
  const std::string& GetUnit() const { return unit_; }
  // A value that must stand out (a failed check): views show it red, as the book prints it.
  void SetAlert(bool alert);
  bool IsAlert() const { return alert_; }

  // The shared format of double values ("%lg").
  static std::string m_strFormatDouble;
  static std::string FormatDouble(double value);

 private:
  friend class CQUNPPropList;
  void Changed();
  Kind kind_;
  std::string name_;
  std::string description_;
  std::uintptr_t data_ = 0;
  std::string text_;
  double number_ = 0;
  int decimals_ = -1;
  std::string unit_;
  bool alert_ = false;
  std::uint32_t colour_ = 0;
  std::string otherText_, automaticText_;
  std::uint32_t automaticColour_ = 0;
  std::vector<std::string> options_;
  std::string source_;
  bool allowEdit_ = true;
  bool hasButton_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  CQUNPProp* parent_ = nullptr;
  CQUNPPropList* list_ = nullptr;
  std::vector<std::unique_ptr<CQUNPProp>> children_;
};

// What a view of the list hears.
class CQUNPPropListener {
 public:
  virtual ~CQUNPPropListener() = default;
  // The items were replaced (filled again or removed).
  virtual void OnItemsReset() = 0;
  // An item's value, enabled or visible state changed.
  virtual void OnItemChanged(CQUNPProp& item) = 0;
  // The one-line description of the list changed.
  virtual void OnDescriptionChanged(const std::string&) {}
};

class CQUNPPropList {
 public:
  CQUNPPropList() = default;
  virtual ~CQUNPPropList();
  CQUNPPropList(const CQUNPPropList&) = delete;
  CQUNPPropList& operator=(const CQUNPPropList&) = delete;

  CQUNPProp* AddProperty(std::unique_ptr<CQUNPProp> group);
  void RemoveAll();
  int GetPropertyCount() const { return static_cast<int>(groups_.size()); }
  CQUNPProp* GetProperty(int i) const { return groups_[static_cast<std::size_t>(i)].get(); }
  // The first item (at any depth) with that data id, or null.
  CQUNPProp* FindItemByData(std::uintptr_t data) const;
  CQUNPProp* FindItemByName(const std::string& name) const;
  // Every item that is not a group, in display order: by groups, or by name when alphabetical.
  std::vector<CQUNPProp*> GetDisplayItems() const;

  void SetAlphabeticMode(bool alphabetic) { alphabetic_ = alphabetic; Reset(); }
  bool IsAlphabeticMode() const { return alphabetic_; }

  // The user's edit of an item: refused (false, nothing changed) when the item is disabled or a
  // group, when a closed choice gets a text outside its choices, when a number item gets text
  // that is no number, or when ValidateItemData refuses it. Otherwise the value is taken and
  // OnPropertyChanged runs.
  bool EditValue(CQUNPProp& item, const std::string& text);
  bool EditColour(CQUNPProp& item, std::uint32_t colour);
  // The value an item's dialog chose: taken like a typed edit (validated, then OnPropertyChanged),
  // but whatever the item's choices and allow-edit state, since the button is the item's only
  // way to change. The change handler may refill the list, so the item may be gone afterwards:
  // callers do not touch it once this returns true.
  bool NotifyButtonEdit(CQUNPProp& item, const std::string& text);
  bool NotifyButtonEdit(CQUNPProp& item, double number);

  // Why the last refused edit was refused, in the user's words (empty after an edit taken). A
  // validator that refuses says why with Refuse; a text that is no number, or is none of a closed
  // list's choices, is told here.
  const std::string& GetRefusal() const { return refusal_; }
  // Records the reason of a refusal and answers false, for validators: return list.Refuse(...).
  bool Refuse(const std::string& why) {
    refusal_ = why;
    return false;
  }

  void AddListener(CQUNPPropListener* l) { listeners_.push_back(l); }
  void RemoveListener(CQUNPPropListener* l);

 protected:
  // Asked with the item already carrying the new value; false puts the old one back.
  virtual bool ValidateItemData(CQUNPProp&) { return true; }
  virtual void OnPropertyChanged(CQUNPProp&) {}
  void NotifyDescription(const std::string& text);

 private:
  friend class CQUNPProp;
  bool TakeEdit(CQUNPProp& item, const std::function<void()>& apply);
  void Reset();
  void ItemChanged(CQUNPProp& item);
  std::vector<std::unique_ptr<CQUNPProp>> groups_;
  std::vector<CQUNPPropListener*> listeners_;
  bool alphabetic_ = false;
  bool filling_ = false;
  std::string refusal_;
};
