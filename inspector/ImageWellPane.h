#pragma once
// XImagePicturePane: the picture well of the General tab. It shows the
// inspected image's preview stretched into its content rectangle, keeps the
// image's file (its path is the well's help text; a double click opens it
// with the desktop's default application, never runs it) and takes one
// image file dropped on it to the document's file receiver, which places
// it. A well whose file cannot be located still shows the picture but does
// not react to the mouse.
//
// Drops: exactly one regular file whose content is an image the program
// reads (TIFF, PDF, PNG, JPEG or any other picture the host decodes). While
// a drag hovers only regular files are looked into, so a FIFO named by
// another program cannot block the window; a native document, an unknown
// kind or two files are not taken. A drop answers "not taken" (-1) when
// nothing was placed.
#include <cstdint>

#include "framework/DragObject.h"
#include "host/Graphics.h"
#include "widgets/ImageWell.h"

class CFileSystemObject;
class XFileReceiver;
class XFolderInfo;

class XImagePicturePane : public XThemeImageWell, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  static constexpr int32_t kMaxAcceptedKinds = 20;

  XImagePicturePane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                    int32_t horizontalSizing, int32_t verticalSizing);
  ~XImagePicturePane() override;

  void DrawWellContent() override;
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  void DoPaneAction(const EventModifiers* modifiers) override;

  // An empty image empties the well.
  virtual void SetImage(const host::Image& image);
  virtual void SetFile(const CFileSystemObject* file);
  virtual void SetFileRecord(XFolderInfo* record);
  virtual void SetDropReceiver(XFileReceiver* receiver);

  bool AcceptsDragEntries(const DragEntryList* entries) override;
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point) override;
  bool DragEntered(const DragEntryList* entries) override;
  void DragExited(bool dropped) override;
  int32_t CanAcceptDragAnywhere(const DragEntryList* entries) override;

  // Whether the file is one the well takes: a regular file of an accepted
  // kind (looked into only when it is a regular file).
  bool AcceptsFile(const CFileSystemObject* file) const;

  bool HasFile() const { return itsHasFile != 0; }
  const host::Image& GetImage() const { return itsImage; }
  const CFileSystemObject* GetFile() const { return itsFile; }
  XFileReceiver* GetDropReceiver() const { return itsReceiver; }
  // The content rectangle the picture fills (drawing coordinates).
  host::Rect GetPictureRect();

 private:
  host::Image itsImage;
  CFileSystemObject* itsFile = nullptr;  // owned
  uint8_t itsHasFile = 0;
  int32_t itsKindCount = 0;
  uint32_t itsKinds[kMaxAcceptedKinds] = {};
  XFileReceiver* itsReceiver = nullptr;
};
