/*
 * Translates between the library's string and file objects and the host layer, which receives
 * UTF-8 bytes for texts and paths, and supplies defaults from resource lists. RunApplicationAlert
 * has gApplicationCore fill the texts, shows them through RunAlertDialog and then reports the
 * answer back. File type lookup falls from the stored type to the extension table. Window
 * activation is forwarded to a hook record that has to be installed first.
 */
#include "foundation/AppServices.h"

#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/AppCore.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "host/Alert.h"
#include "host/Launch.h"
#include "host/OpenURL.h"

namespace {

// The parameter type accepts only an array of five characters, four plus the closing zero, so a
// literal of another length does not compile.
constexpr uint32_t Code(const char (&text)[5]) { return static_cast<uint32_t>(MakeFourCharCode(text)); }

// Also serves as the "not found" signal between the lookups: GetFileTypeCode goes on to the
// extensions when it sees this value.
constexpr uint32_t kUnknownType = Code("????");

constexpr int32_t kButtonTitleList = 3010;  // 1 OK, 2 Cancel
constexpr int32_t kNamesList = 3001;        // 12 the version prefix
constexpr int32_t kExtensionList = 3008;

bool HasText(const xCFStringHandler* s) { return s && !s->IsEmpty(); }

std::string UTF8Of(const xCFStringHandler* s) { return s ? s->GetCFString().ToUTF8() : std::string(); }

std::string ResText(int32_t listId, int32_t index) {
  xCFStringHandler s;
  s.SetResString(listId, index);
  return UTF8Of(&s);
}

// Replaced as a whole on installation, so a null member in a new record switches that operation
// off. Both callers test their pointer before the call.
DesktopActivationHooks gDesktopHooks;

}  // namespace

// ---------------------------------------------------------------------------
// Alerts and process

int32_t RunAlertDialog(int32_t kind, const xCFStringHandler* message, const xCFStringHandler* informative,
                       const xCFStringHandler* firstTitle, const xCFStringHandler* secondTitle,
                       const xCFStringHandler* thirdTitle) {
  host::AlertSpec alert;
  alert.kind = kind == kAlertKindCritical ? host::kAlertCritical
               : kind == kAlertKindWarning ? host::kAlertWarning
                                           : host::kAlertInformational;
  if (HasText(message)) alert.message = UTF8Of(message);
  if (HasText(informative)) alert.informative = UTF8Of(informative);

  // The platform numbers the buttons it shows; numbers[k] is the caller's
  // number of the k-th button shown.
  std::vector<int32_t> numbers;
  const std::string first = HasText(firstTitle) ? UTF8Of(firstTitle) : ResText(kButtonTitleList, 1);
  // When the resource text is empty too, no first button is added and the host's button 1 is the
  // caller's second or third.
  if (!first.empty()) {
    alert.buttons.push_back(first);
    numbers.push_back(1);
  }
  if (HasText(secondTitle)) {
    alert.buttons.push_back(UTF8Of(secondTitle));
    numbers.push_back(2);
  }
  if (HasText(thirdTitle)) {
    alert.buttons.push_back(UTF8Of(thirdTitle));
    numbers.push_back(3);
  }
  const int answer = host::RunAlert(alert);
  // With only a first and a third title, numbers is {1, 3}: host answer 2 gives index 1 and so
  // returns 3. Answers outside the list fall through to 1.
  if (answer >= 1 && answer <= static_cast<int>(numbers.size())) return numbers[static_cast<size_t>(answer - 1)];
  return 1;
}

int32_t RunApplicationAlert(int32_t alertId, const xCFStringHandler* value1, const xCFStringHandler* value2,
                            const xCFStringHandler* value3, bool withCancel, const xCFStringHandler* firstTitle) {
  // These starting values stand when there is no application object, or when its
  // GetErrorMessageStrings is the default that fills nothing.
  int16_t kind = kAlertKindInformational;
  xCFStringHandler message, informative;
  if (gApplicationCore)
    gApplicationCore->GetErrorMessageStrings(&kind, &message, &informative, alertId, value1, value2, value3);

  xCFStringHandler first, cancel;
  if (HasText(firstTitle))
    first.Assign(firstTitle);
  else
    first.SetResString(kButtonTitleList, 1);
  if (withCancel) cancel.SetResString(kButtonTitleList, 2);

  const int32_t answer = RunAlertDialog(kind, &message, &informative, &first, withCancel ? &cancel : nullptr, nullptr);
  // The hook gets the button number itself, 2 for cancel, before it is reduced to 1 or 0 for the
  // caller.
  if (gApplicationCore) gApplicationCore->ErrorHook(alertId, answer, value1, value2, value3);
  return answer == 1 ? 1 : 0;
}

// _exit skips atexit handlers and static destructors and does not flush stdio buffers, so output
// still buffered there is lost.
void QuitImmediately() { _exit(0); }

int32_t GetOwnProcessID() {
  const pid_t pid = getpid();
  return pid > 0 ? static_cast<int32_t>(pid) : -1;
}

void Beep() { host::Beep(); }

// ---------------------------------------------------------------------------
// Files and web addresses

namespace {

// The POSIX path of a file object as bytes, or the error of getting it.
ErrorCode PathBytes(const CFileSystemObject* object, std::string* path) {
  // The block belongs to this function once it is filled in. The assignment copies the bytes up to
  // the first zero, so the block can be disposed before returning, on the error path as well.
  SizedBlock block = nullptr;
  const ErrorCode error = object->GetPOSIXPathBlock(&block);
  if (error == 0 && block) *path = static_cast<const char*>(block);
  DisposeBlock(block);
  // A reported error goes through unchanged. Success with a null block or an empty text becomes
  // -1, which relies on callers passing in an empty path.
  return error != 0 ? error : (path->empty() ? -1 : 0);
}

}  // namespace

ErrorCode OpenFileWithApplication(CFileSystemObject* file, CFileSystemObject* application) {
  if (!file || !file->Exists()) return 0;
  if (!file->BeginAccess()) DebugMessage(nullptr, 1, 1);
  std::string path, applicationPath;
  ErrorCode result = PathBytes(file, &path);
  // An application object that does not exist counts as none: applicationPath stays empty and the
  // launch is still tried. A path error of an existing one stops the launch.
  if (result == 0 && application && application->Exists()) result = PathBytes(application, &applicationPath);
  // The program opened takes the focus itself; nothing to give up here.
  if (result == 0) result = host::OpenFileWithApplication(path, applicationPath) == 0 ? 0 : -1;
  // Access lasts until the host call has returned, so every path after BeginAccess must reach this
  // line; that is why errors are carried in result and not returned early.
  file->EndAccess();
  return result;
}

ErrorCode OpenFileURL(CFileSystemObject* file) {
  if (!file || !file->Exists()) return 0;
  std::string path;
  // Unlike OpenFileWithApplication, the particular path error is dropped and reported as -1.
  if (PathBytes(file, &path) != 0) return -1;
  return host::OpenFileWithDefaultApplication(path) == 0 ? 0 : -1;
}

ErrorCode OpenURLString(const xCFStringHandler* address) {
  if (!HasText(address)) return 0;
  // Addresses are opened as they are: the secure scheme is never replaced.
  return host::OpenWebAddress(UTF8Of(address));
}

ErrorCode OpenURLFromStringList(int32_t listId, int32_t index) {
  xCFStringHandler address;
  address.SetResString(listId, index);
  return OpenURLString(&address);
}

// ---------------------------------------------------------------------------
// Modal dialogs and sheets

void InstallDesktopActivationHooks(const DesktopActivationHooks& hooks) { gDesktopHooks = hooks; }

void DeactivateWindowOrDesktop(CWindow* window) {
  if (gDesktopHooks.deactivate) gDesktopHooks.deactivate(window);
}

void ActivateWindowOrDesktop(CWindow* window) {
  if (gDesktopHooks.activate) gDesktopHooks.activate(window);
}

// ---------------------------------------------------------------------------
// File types

uint32_t GetHFSFileTypeCode(const CFileSystemObject* file) {
  if (!file) return kUnknownType;
  // The type is queried on a local copy, so the caller's const object is left alone.
  CFileSystemObject copy(file);
  uint32_t type = 0;
  if (copy.GetHFSType(&type) != 0 || type == 0) return kUnknownType;
  return type;
}

uint32_t GetFileTypeCode(const CFileSystemObject* file) {
  const uint32_t type = GetHFSFileTypeCode(file);
  return type != kUnknownType ? type : GetFileTypeCodeByExtension(file);
}

uint32_t GetFileTypeCodeByExtension(const CFileSystemObject* file) {
  if (!file) return kUnknownType;
  struct Row {
    int32_t first, last;
    uint32_t type;
  };
  // Each row is an inclusive range of item numbers in the extension list. Rows are tried from top
  // to bottom and the first match wins, so items 15 to 18 are tested before 13 and 14. Items
  // outside every range, such as 29 to 33, are not tested.
  static constexpr Row kRows[] = {
      {34, 34, Code("SPF1")}, {3, 6, Code("TIFF")},   {7, 8, Code("PDF ")},   {9, 10, Code("EPSF")},
      {11, 12, Code("AIgr")}, {15, 18, Code("PPF ")}, {13, 14, Code("PS  ")}, {19, 20, Code("PNG ")},
      {25, 28, Code("JPEG")}, {39, 40, Code("JP2 ")},
  };
  for (const Row& row : kRows)
    for (int32_t index = row.first; index <= row.last; ++index)
      if (file->NameHasExtension(kExtensionList, index, true)) return row.type;
  return kUnknownType;
}

// ---------------------------------------------------------------------------
// Texts

int32_t SplitNumberSuffix(xCFStringHandler* string) {
  if (!HasText(string)) return 0;
  const host::UnicodeString text = string->GetCFString();
  // Searching from the end leaves earlier signs in the title: "Plan #2#12" becomes "Plan #2" and
  // answers 12.
  const int32_t hash = text.Find("#", host::kCompareBackwards);
  if (hash < 0) return 0;
  xCFStringHandler suffix;
  suffix.SetCFString(text.Substring(hash + 1, text.Length()));
  const double n = suffix.GetNumber();
  // Written as a negation so that a NaN is refused as well. The string has not been changed up to
  // here, so a refused suffix leaves it whole.
  if (!(n >= 1.0)) return 0;
  string->SetCFString(text.Substring(0, hash));
  // Converting a double beyond the int32_t range is undefined in C++, so larger numbers are capped
  // first: 3000000000 answers 2147483647.
  return n >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(n);
}

namespace {

// Appends to whatever the string holds, so both callers clear it first. If the text is still empty
// afterwards, no blank is added.
void AppendPrefix(xCFStringHandler* string) {
  string->AppendResString(kNamesList, 12);
  // The prefix is followed by one blank, whether or not the text ends in one.
  const host::UnicodeString& text = string->GetCFString();
  if (text.Length() > 0 && text.At(text.Length() - 1) != u' ') string->AppendSpace();
}

}  // namespace

void FormatNumVersion(uint32_t packedVersion, xCFStringHandler* string, bool withPrefix) {
  if (!string) return;
  string->Clear();
  if (withPrefix) AppendPrefix(string);
  // For 0x01236005 the fields are major 1, minor 2, revision 3, stage 0x60 and pre-release 5,
  // giving "1.2.3b5". The major byte is plain binary, so 0x10 prints as 16. A zero revision is
  // left out and other stages add no letter: 0x02008000 gives "2.0".
  const uint32_t major = packedVersion >> 24;
  const uint32_t minor = (packedVersion >> 20) & 15;
  const uint32_t revision = (packedVersion >> 16) & 15;
  const uint32_t stage = (packedVersion >> 8) & 255;
  const uint32_t prerelease = packedVersion & 255;
  std::string text = std::to_string(major) + "." + std::to_string(minor);
  if (revision != 0) text += "." + std::to_string(revision);
  if (stage == 0x20)
    text += "d";
  else if (stage == 0x40)
    text += "a";
  else if (stage == 0x60)
    text += "b";
  if (prerelease != 0) text += std::to_string(prerelease);
  string->AppendCString(text.c_str());
}

void FormatVersionString(const xCFStringHandler* version, xCFStringHandler* string, bool withPrefix) {
  if (!string) return;
  // Only the prefix case clears the string; without it the version is added to the text already
  // there, unlike FormatNumVersion, which always starts empty.
  if (withPrefix) {
    string->Clear();
    AppendPrefix(string);
  }
  if (version) string->Append(version);
}

// ---------------------------------------------------------------------------
// Drawing and fonts

void SaveGraphicsState(host::GraphicsContext* context) {
  if (context != nullptr) context->SaveGState();
}

void RestoreGraphicsState(host::GraphicsContext* context) {
  if (context != nullptr) context->RestoreGState();
}

host::Font MakeFontByName(const xCFStringHandler* name, double size) {
  // The negated comparison turns away a NaN size along with zero and negative ones.
  if (name == nullptr || name->IsEmpty() || !(size > 0)) return host::Font();
  std::optional<host::Font> font = host::Font::ByName(name->GetCFString().ToUTF8(), size);
  return font ? *font : host::Font();
}

void GetFontNameAndSize(const host::Font* font, xCFStringHandler* name, double* size) {
  if (name != nullptr) name->Clear();
  if (size != nullptr) *size = 0;
  if (font == nullptr || !*font) return;
  // The name passes through UTF-8 here just as in MakeFontByName, so the name and size obtained
  // can be given back to that function.
  if (name != nullptr) name->SetCFString(host::UnicodeString::FromUTF8(font->GetName()));
  if (size != nullptr) *size = font->GetSize();
}
