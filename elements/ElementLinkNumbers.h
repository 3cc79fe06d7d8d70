// The link numbers an element read from a record keeps aside.
#pragma once

#include <cstdint>
#include <vector>

class XElement;

// The link numbers of an element read from a record, kept until the
// elements they name are known (XElement::ResolveLinkNumber). -1 is none.
// The list entries keep the record's order; an entry holds its element once
// it is known (entries that came as elements hold it from the start).
struct ElementLinkNumbers {
  int64_t itsAncestor = -1;
  int64_t itsAncestor2 = -1;
  int64_t itsDirective = -1;
  int64_t itsNextDrawn = -1;
  int64_t itsGroupParent = -1;
  struct Exception {
    int64_t number;
    XElement* element;
  };
  struct Reference {
    int64_t number;
    int32_t referenceNumber;
    XElement* element;
  };
  std::vector<Exception> itsImageExceptions;
  std::vector<Reference> itsImageReferences;
  // Numbers of links a kind keeps itself (a refraction font's stripe
  // masks), resolved like the others through ResolveLinkNumber.
  std::vector<int64_t> itsKindNumbers;
};
