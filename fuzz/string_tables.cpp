// String tables as the program reads them from its resources (a translation
// is outside text too): the table parser, the token list built from list
// 10000, token expansion of every loaded text, and the string operations that
// texts loaded from tables go through (replacing, removing, tokens, parts,
// line ends, suffixes), the replacing checked against a plain implementation.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/AppCore.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/ResourcesDir.h"
#include "host/UnicodeString.h"

namespace {

using host::UnicodeString;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

void CheckEntries(const host::StringTable& table) {
  for (const auto& [key, text] : table) {
    FUZZ_CHECK(!key.empty());
    FUZZ_CHECK(!IsBlank(key.front()) && !IsBlank(key.back()));
    FUZZ_CHECK(key.front() != '#');
    FUZZ_CHECK(key.find('=') == std::string::npos && key.find('\n') == std::string::npos);
    FUZZ_CHECK(!text.IsNull());
    FUZZ_CHECK(!UnicodeString::FromUTF8(key).IsNull());
  }
}

// The token list as the application loads it: entries 1 to 20 kept even when
// missing, then on to the first missing one; a text equal to its key is
// missing.
CPtrArray<xCFStringHandler>* TokenList(const host::StringTable& table) {
  auto* list = new CPtrArray<xCFStringHandler>(10, true);
  for (int k = 1; k <= 200; ++k) {
    const std::string key = "{10000-" + std::to_string(k) + "}";
    auto found = table.find(key);
    const bool missing = found == table.end() || found->second.Equals(UnicodeString(key.c_str()));
    if (missing && k > 20) break;
    auto* item = new xCFStringHandler;
    if (!missing) item->SetCFString(found->second);
    list->Append(item);
  }
  return list;
}

void DisposeList(CPtrArray<xCFStringHandler>* list) {
  list->DeleteAll();
  delete list;
}

std::u16string Units(const UnicodeString& s) {
  return s.Units() ? std::u16string(s.Units(), size_t(s.Length())) : std::u16string();
}

// Each occurrence in the text as it stands replaced once, left to right.
std::u16string ReplacedPlainly(const std::u16string& text, const std::u16string& search,
                               const std::u16string& with) {
  std::u16string out;
  size_t position = 0;
  for (;;) {
    const size_t found = text.find(search, position);
    if (found == std::u16string::npos) break;
    out.append(text, position, found - position).append(with);
    position = found + search.size();
  }
  return out.append(text, position, std::u16string::npos);
}

void StringOperations(const UnicodeString& text, const UnicodeString& search, const UnicodeString& with,
                      uint8_t selector) {
  const bool caseInsensitive = selector & 1;
  xCFStringHandler s;
  s.SetCFString(text);
  const bool replaced = s.ReplaceAll(search, with, caseInsensitive);
  if (!caseInsensitive && !text.IsEmpty() && !search.IsEmpty()) {
    const std::u16string expected = ReplacedPlainly(Units(text), Units(search), Units(with));
    FUZZ_CHECK(replaced == (Units(text).find(Units(search)) != std::u16string::npos));
    FUZZ_CHECK(Units(s.GetCFString()) == expected);
  }

  s.SetCFString(text);
  (void)s.RemoveAll(search, caseInsensitive, (selector & 2) != 0);
  if (!search.IsEmpty())
    FUZZ_CHECK(s.GetCFString().Find(search, 0) < 0 || (selector & 2) == 0 || caseInsensitive);

  s.SetCFString(text);
  const int32_t direction = (selector & 4) ? 2 : 0;
  int32_t start = direction == 2 ? s.GetLength() : 0;
  for (int guard = 0; guard <= s.GetLength() + 1; ++guard) {
    xCFStringHandler token;
    const int32_t next = s.GetToken(&token, search, start, caseInsensitive, direction);
    if (next == 0) break;
    FUZZ_CHECK(direction == 2 ? next < start : next > start);
    start = next;
  }
  xCFStringHandler part;
  (void)s.GetPartAtSeparator(&part, search, 1 + (selector >> 5), (selector >> 3) & 1, direction,
                             caseInsensitive);
  CPtrArray<xCFStringHandler>* parts = SplitString(&s, search);
  if (parts) DisposeList(parts);

  s.SetCFString(text);
  (void)s.ConvertLineEnds(selector % 3);
  s.SetCFString(text);
  (void)s.RemoveNumberedSuffix(search);
  s.SetCFString(text);
  s.AppendSuffixWithinLength(with, (selector & 8) != 0, (selector & 16) != 0,
                             static_cast<int8_t>(selector) * 3);
  s.SetCFString(text);
  (void)s.TrimTrailingOfKind(selector % 4, (selector >> 2) % 5);
  (void)s.RemoveCharsOfKind(selector % 9);
  (void)s.Trim((selector & 32) != 0);
  (void)s.RemoveLastWord(true);
  xCFStringHandler extension;
  s.SetCFString(text);
  (void)s.SplitOffExtension(&extension);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput input(data, size);
  const uint8_t selector = input.Byte();
  host::StringTable table;
  host::ParseStringTable(input.Rest(), &table);
  CheckEntries(table);

  // Token expansion of every text, as the resource-string cache loads them.
  CApplicationCore app;
  app.SetTokenList(TokenList(table), &DisposeList);
  std::vector<UnicodeString> texts;
  for (const auto& [key, text] : table) {
    xCFStringHandler loaded;
    loaded.SetCFString(text);
    loaded.ExpandTokens();
    if (texts.size() < 6 && text.Length() <= 256) texts.push_back(text);
  }

  // The texts against each other: each one searched for and put in place of
  // the next in every other.
  texts.push_back(UnicodeString());
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = 0; j < texts.size(); ++j) {
      StringOperations(texts[i], texts[j], texts[(j + 1) % texts.size()], uint8_t(selector + i + 7 * j));
    }
  }
  return 0;
}
