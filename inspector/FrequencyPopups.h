#pragma once
// The frequency pop-ups beside the inspector's frequency fields. Each
// opening builds a fresh menu of suggestions for the field's value: its
// divisors and multiples, multiples of the same parameter of the inspected
// element's two ancestors (read from the inspector's working copy), and the
// whole numbers 1 to 10. Choosing one writes it into the field and sends 402.
// The main frequency, the frequency-modulation frequency and amplitude, and
// the symmetry frequency differ only in the ancestor parameter they consult.
#include <cstdint>
#include <memory>

#include "foundation/PtrArray.h"
#include "widgets/ValuePopups.h"

class XElement;

// One suggestion of a frequency pop-up.
class XFreq {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XFreq() = default;
  virtual ~XFreq();
  XFreq(const XFreq&) = delete;
  XFreq& operator=(const XFreq&) = delete;

  double itsValue = 0;
  xCFStringHandler* itsLabel = nullptr;  // owned
  int32_t itsCommand = 0;                 // the item's, where suggestions differ by command
};

// The menu of the frequency pop-ups, and the command of every suggestion.
inline constexpr int16_t kFrequencyMenuId = 217;
inline constexpr CommandNumber kFrequencySuggestionCommand = 14100;

class XFreqsPopupPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  explicit XFreqsPopupPane(const ArrowPopupArgs& args);
  ~XFreqsPopupPane() override;

  // The suggestions built anew for the field's value (none without a
  // field), the first within 0.001 of it made current.
  void SyncMenuWithValue() override;
  virtual void ClearSuggestions();
  // The value times 1 to 5 (only for a value above 1).
  virtual void AddMultiplesOf(double value);
  // The divisors by 5, 4, 3 and 2 (rounded, at least 2, each once), then
  // the multiples (only for a value above 1).
  virtual void AddSuggestionsFor(double value);
  virtual void AddWholeNumbers();
  // The multiples of the inspected element's ancestors' parameter.
  virtual void AddAncestorFrequencies(double value);

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  const CPtrArray<XFreq>* GetSuggestions() const { return itsSuggestions.get(); }

 protected:
  // The parameter of an ancestor this pop-up suggests multiples of; false
  // when the ancestor does not qualify.
  virtual bool AncestorValue(const XElement* ancestor, double* value);

 private:
  // The list owns its suggestions: they go with it.
  struct DeleteSuggestions {
    void operator()(CPtrArray<XFreq>* list) const;
  };

  bool EnsureMenu();
  // Appends one suggestion and its item.
  void AddSuggestion(double value, const xCFStringHandler& label);
  // The value times 1 to 5, labelled with their products from 2 on.
  void AppendMultiples(double value);
  // A separator after the items there are, when there are any.
  void SeparateGroup();

  std::unique_ptr<CPtrArray<XFreq>, DeleteSuggestions> itsSuggestions;
  bool itsMenuFont = false;
};

// The frequency-modulation frequency, amplitude, and the symmetry frequency.
class XFMFreqsPopupPane : public XFreqsPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  using XFreqsPopupPane::XFreqsPopupPane;
  ~XFMFreqsPopupPane() override;

 protected:
  bool AncestorValue(const XElement* ancestor, double* value) override;
};

class XFMAmpPopupPane : public XFreqsPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  using XFreqsPopupPane::XFreqsPopupPane;
  ~XFMAmpPopupPane() override;

 protected:
  bool AncestorValue(const XElement* ancestor, double* value) override;
};

class XSymFreqsPopupPane : public XFreqsPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  using XFreqsPopupPane::XFreqsPopupPane;
  ~XSymFreqsPopupPane() override;

 protected:
  bool AncestorValue(const XElement* ancestor, double* value) override;
};
