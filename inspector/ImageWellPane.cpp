#include "inspector/ImageWellPane.h"

#include "foundation/AppServices.h"
#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "framework/FolderInfo.h"
#include "framework/OpenFileType.h"
#include "images/PlacedImage.h"
#include "platform/RectConversions.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XImagePicturePane, XThemeImageWell)

namespace {
// The well is drawn with its frame (kind flag 1).
constexpr int32_t kPictureWellKind = 1;
}  // namespace

XImagePicturePane::XImagePicturePane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                                     int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XThemeImageWell(enclosure, supervisor, width, height, h, v, kPictureWellKind, horizontalSizing,
                      verticalSizing),
      itsFile(new CFileSystemObject()) {
  for (uint32_t kind : {kImageKindTIFF, kImageKindPDF, kImageKindPNG, kImageKindJPEG, kImageKindPicture})
    itsKinds[itsKindCount++] = kind;
  // A drop destination, never a drag source, anywhere inside; found by the
  // mouse and the drags at all only when mouse sensitive.
  SetDragRoles(false, true, 0);
  SetMouseSensitive(true);
}

XImagePicturePane::~XImagePicturePane() { delete itsFile; }

host::Rect XImagePicturePane::GetPictureRect() {
  host::Rect r = GetFrameCGRect();
  const double inset = GetWellContentInset() - 2;
  InsetCGRect(&r, inset, inset);
  return r;
}

void XImagePicturePane::DrawWellContent() {
  const host::Rect r = GetPictureRect();
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  // Stretched to the rectangle, whatever the picture's proportions.
  if (itsImage) c->DrawImage(itsImage, r);
  EndDrawing(c);
}

bool XImagePicturePane::CanTrackMouse(const IntPoint&, const EventModifiers*) {
  return itsHasFile != 0 && IsEnabled() && IsActive();
}

void XImagePicturePane::DoPaneAction(const EventModifiers* modifiers) {
  // Opened by its default application through the launcher, never run.
  if (itsHasFile != 0 && modifiers != nullptr && modifiers->clickCount >= 2) OpenFileURL(itsFile);
}

void XImagePicturePane::SetImage(const host::Image& image) {
  itsImage = image;
  Refresh();
}

void XImagePicturePane::SetFile(const CFileSystemObject* file) {
  xCFStringHandler path;
  if (file == nullptr || file->GetPOSIXPath(&path, true) != 0 || path.IsEmpty()) {
    itsHasFile = 0;
    path.Clear();
  } else {
    itsHasFile = 1;
    itsFile->CopyFrom(file);
  }
  SetHelpText(&path);
}

void XImagePicturePane::SetFileRecord(XFolderInfo* record) {
  xCFStringHandler text;
  itsHasFile = 0;
  if (record != nullptr) {
    // The help text is the file's path; its shown name when no path is known.
    if (record->GetPOSIXPath(&text, true) != 0 || text.IsEmpty()) record->GetShownName(&text);
    // Located: the file is where the record says, or the record finds it.
    if (record->Exists() || (record->Locate() == 0 && record->Exists())) {
      itsHasFile = 1;
      itsFile->CopyFrom(record);
    }
  }
  SetHelpText(&text);
}

void XImagePicturePane::SetDropReceiver(XFileReceiver* receiver) { itsReceiver = receiver; }

bool XImagePicturePane::AcceptsFile(const CFileSystemObject* file) const {
  // Only a regular file is looked into (ClassifyImageFile opens nothing
  // else): a FIFO would hold the window until another process writes.
  if (file == nullptr || !IsRegularFile(file)) return false;
  const uint32_t kind = ClassifyImageFile(file);
  for (int32_t i = 0; i < itsKindCount; ++i)
    if (itsKinds[i] == kind) return true;
  return false;
}

bool XImagePicturePane::AcceptsDragEntries(const DragEntryList* entries) {
  if (GetDragItemCount(entries) != 1) return false;
  CFileSystemObject file;
  return GetDraggedFile(entries, 1, &file) == 0 && AcceptsFile(&file);
}

int16_t XImagePicturePane::ReceiveDropItem(const DragEntryList* entries, int32_t item, bool, const IntPoint&) {
  CFileSystemObject file;
  if (GetDraggedFile(entries, item, &file) != 0) return -1;
  // Without a receiver (not a placed image) the drop changes nothing.
  if (itsReceiver == nullptr) return 0;
  if (!AcceptsFile(&file) || file.IsFolder()) return -1;
  return itsReceiver->TakeFile(&file) ? 0 : -1;
}

bool XImagePicturePane::DragEntered(const DragEntryList*) {
  SetWellHighlighted(true);
  SetHighlighted(true);
  Refresh();
  PassFlagToWindow(true);
  return true;
}

void XImagePicturePane::DragExited(bool) {
  SetWellHighlighted(false);
  SetHighlighted(false);
  Refresh();
  PassFlagToWindow(false);
}

int32_t XImagePicturePane::CanAcceptDragAnywhere(const DragEntryList*) { return kDragAcceptGeneric; }
