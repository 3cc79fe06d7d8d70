#pragma once
// Everyday services through which the library reaches the platform and the
// application object: modal alerts, ending the process, opening files and web
// addresses, suspending the desktop around modal dialogs, file type codes,
// number suffixes of menu titles, version texts and the alert sound.
#include <cstdint>

#include "foundation/Errors.h"
#include "host/Text.h"

class CFileSystemObject;
class CWindow;
class xCFStringHandler;

// ---------------------------------------------------------------------------
// Alerts and process

// Alert kinds: 0 critical, 2 warning, any other value informational.
enum : int32_t { kAlertKindCritical = 0, kAlertKindInformational = 1, kAlertKindWarning = 2 };

// A modal alert. The first button gets the given title, or resource text
// 3010/1 when none or an empty one is given; the second and third buttons
// appear only with titles that are given and not empty. Answers the number of
// the button chosen (1 to 3; 1 when the alert was dismissed otherwise).
int32_t RunAlertDialog(int32_t kind, const xCFStringHandler* message, const xCFStringHandler* informative,
                       const xCFStringHandler* firstTitle, const xCFStringHandler* secondTitle,
                       const xCFStringHandler* thirdTitle);
// An alert whose kind and texts the application fills for the id and the
// values; with cancel a second button titled with resource text 3010/2. The
// application is told the answer. 1 when the first button was chosen, else 0.
int32_t RunApplicationAlert(int32_t alertId, const xCFStringHandler* value1, const xCFStringHandler* value2,
                            const xCFStringHandler* value3, bool withCancel, const xCFStringHandler* firstTitle);
// Ends the process at once with status 0: no clean-up, no saving.
[[noreturn]] void QuitImmediately();
// The process identifier, -1 when it cannot be had.
int32_t GetOwnProcessID();
// The system alert sound.
void Beep();

// ---------------------------------------------------------------------------
// Opening files and web addresses

// Opens an existing file with the application (the default one when null).
// 0 when the file is missing or was handed over, -1 when refused, or the
// error of a path.
ErrorCode OpenFileWithApplication(CFileSystemObject* file, CFileSystemObject* application);
// Opens an existing file with its default application; 0 (also for a missing
// file) or -1.
ErrorCode OpenFileURL(CFileSystemObject* file);
// Opens an absolute http or https address with the default web handler.
// 0 for a missing or empty text and when the address was handed over, -1 when
// the launch failed, -50 for any other address (file:, javascript:, relative
// addresses...), which is never opened.
ErrorCode OpenURLString(const xCFStringHandler* address);
// OpenURLString of a resource text.
ErrorCode OpenURLFromStringList(int32_t listId, int32_t index);

// ---------------------------------------------------------------------------
// Modal dialogs and sheets: the desktop is suspended when one starts and
// resumed when it ends. The window and desktop classes live in the framework,
// which installs the two operations; until then these calls do nothing.

void DeactivateWindowOrDesktop(CWindow* window);
void ActivateWindowOrDesktop(CWindow* window);

struct DesktopActivationHooks {
  // With a window: CWindow::Deactivate and the application becomes the
  // command target. Without: the application remembers the command target,
  // CDesktop::AppDeactivated, CBartender::UpdateMenuBar,
  // CApplication::AdjustCursor.
  void (*deactivate)(CWindow* window) = nullptr;
  // With a window: CWindow::Activate when it is the desktop's front document,
  // floating or modal window. Without: CDesktop::AppActivated,
  // CBartender::UpdateMenuBar, CApplication::RestoreCommandTarget.
  void (*activate)(CWindow* window) = nullptr;
};
void InstallDesktopActivationHooks(const DesktopActivationHooks& hooks);

// ---------------------------------------------------------------------------
// File types (four-character codes, '????' when unknown)

uint32_t GetHFSFileTypeCode(const CFileSystemObject* file);
// The stored type, else the type by extension.
uint32_t GetFileTypeCode(const CFileSystemObject* file);
// By the extensions of resource list 3008 (the dot before the extension
// required), first match: 34 'SPF1', 3-6 'TIFF', 7-8 'PDF ', 9-10 'EPSF',
// 11-12 'AIgr', 15-18 'PPF ', 13-14 'PS  ', 19-20 'PNG ', 25-28 'JPEG',
// 39-40 'JP2 '.
uint32_t GetFileTypeCodeByExtension(const CFileSystemObject* file);

// ---------------------------------------------------------------------------
// Texts

// When the text after the last '#' reads as a whole number n >= 1, cuts the
// text before that '#' and answers n; otherwise leaves the text and answers 0.
int32_t SplitNumberSuffix(xCFStringHandler* string);
// Clears the string and writes a packed version (major in the highest byte,
// minor and revision as the nibbles of the next, stage 0x20 d / 0x40 a /
// 0x60 b in the next, pre-release number in the lowest): [prefix] major.minor
// [.revision][stage][pre-release]. The prefix is resource text 3001/12.
void FormatNumVersion(uint32_t packedVersion, xCFStringHandler* string, bool withPrefix);
// Optionally sets the string to the prefix, then appends the version text
// (nothing more for a null one).
void FormatVersionString(const xCFStringHandler* version, xCFStringHandler* string, bool withPrefix);

// ---------------------------------------------------------------------------
// Drawing and fonts

// Save and restore the graphics state of a drawing context; nothing for null.
void SaveGraphicsState(host::GraphicsContext* context);
void RestoreGraphicsState(host::GraphicsContext* context);
// The system's font of that name and point size; no font (false) for a
// missing or empty name, a size not above 0, or a name the system does not
// know.
host::Font MakeFontByName(const xCFStringHandler* name, double size);
// Clears the name and sets the size to 0; then, for a font, its name and
// point size.
void GetFontNameAndSize(const host::Font* font, xCFStringHandler* name, double* size);
