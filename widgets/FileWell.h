#pragma once
// XFileWell: one file, folder or application shown inside a well: its icon
// and its name (or its full path), with an optional small button at the
// right end. A file dropped on the well is offered to a receiver when its
// type is acceptable; a double click on a well holding an existing item
// opens it with its default application (through the host's launcher,
// never run); a click on an empty well performs its button.
//
// Drops: only local files (file URIs converted by the drag layer) are read.
// The accepted types hold at most 40 codes; a 41st is refused. A drop the
// type test refuses answers -1 to the drag source.
#include <cstdint>

#include "framework/DragObject.h"
#include "widgets/ImageWell.h"

class XFileReceiver;
class XFolderInfo;
class XStringText;
class Xics8Pane;
class XIconTextButton;
class CFileSystemObject;

class XFileWell : public XThemeImageWell, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  static constexpr int32_t kMaxAcceptedTypes = 40;

  XFileWell(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
            int32_t defaultTextList, int32_t defaultTextItem, int32_t horizontalSizing, int32_t verticalSizing,
            bool fixedLabel, int32_t controlSize);
  ~XFileWell() override;

  void SetEnabled(bool enabled) override;
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool cancelled) override;
  void DoPaneAction(const EventModifiers* modifiers) override;
  int32_t SetContentColors(const RGBColor16& normal, const RGBColor16& highlighted, const RGBColor16& disabled,
                           int32_t on) override;

  // The drag-and-drop mix-in.
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point) override;
  bool AcceptsDragEntries(const DragEntryList* entries) override;
  bool DragEntered(const DragEntryList* entries) override;
  void DragExited(bool dropped) override;
  int32_t CanAcceptDragAnywhere(const DragEntryList* entries) override;

  virtual void ClearAcceptedTypes();
  // False (nothing added) once the list holds 40 codes.
  virtual bool AddAcceptedType(uint32_t type);
  virtual void AcceptFolders();
  virtual void AcceptApplications();
  virtual bool HasFile() const { return itsHasFile != 0; }
  // show 0 keeps the reference but presents the well as empty.
  virtual void SetFile(int32_t show, const CFileSystemObject* file);
  virtual void GetFile(XFolderInfo* out);
  virtual void SetShowsFixedLabel(bool fixed) { itsFixedLabel = fixed ? 1 : 0; }
  virtual void SetButtonCommandAndHelp(CommandNumber command, int32_t helpList, int32_t helpItem);
  virtual void RefreshName();
  // Stores the roles and the receiver and empties the accepted types.
  virtual void SetDragOptions(bool source, bool target, XFileReceiver* receiver);
  virtual bool CanAcceptFileDrop(const DragEntryList* entries);
  // 0 when the item went to the receiver (or there is no receiver), -1 when
  // it is no file or its type is refused.
  virtual int16_t AcceptFileDrop(const DragEntryList* entries, int32_t item);
  virtual bool ShowDropHighlight();
  virtual void HideDropHighlight();
  virtual bool AcceptsDrops() { return true; }

  int32_t CountAcceptedTypes() const { return itsTypeCount; }
  bool AcceptsFoldersFlag() const { return itsFoldersAccepted != 0; }
  bool ApplicationsOnly() const { return itsApplicationsOnly != 0; }
  XStringText* GetLabel() const { return itsLabel; }
  Xics8Pane* GetIconPane() const { return itsIconPane; }
  XIconTextButton* GetPlaceholderButton() const { return itsPlaceholder; }
  XIconTextButton* GetActionButton() const { return itsActionButton; }
  const XFolderInfo* GetFileRecord() const { return itsFile; }

 private:
  bool Accepts(CFileSystemObject* item);
  void SetPressedLook(bool pressed);

  int32_t itsControlSize = 0;
  int32_t itsDragSource = 0;
  int32_t itsDropTarget = 0;
  int32_t itsTypeCount = 0;
  uint32_t itsTypes[kMaxAcceptedTypes] = {};
  int32_t itsFoldersAccepted = 0;
  int32_t itsApplicationsOnly = 0;
  XFileReceiver* itsReceiver = nullptr;
  XStringText* itsLabel = nullptr;
  Xics8Pane* itsIconPane = nullptr;
  XIconTextButton* itsPlaceholder = nullptr;
  XIconTextButton* itsActionButton = nullptr;
  int32_t itsDefaultList = 0;
  int32_t itsDefaultItem = 0;
  int32_t itsHasFile = 0;
  uint8_t itsFixedLabel = 0;
  XFolderInfo* itsFile = nullptr;
  bool itsWellTracking = false;
  bool itsWellPressed = false;
};
