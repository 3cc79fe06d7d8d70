#pragma once
// The preferences dialog's lists of swatch-palette files and template
// folders. Each row is an entry of the dialog's working list of folder
// records (not owned): an in-use box, the item's icon, its name and a
// marker at the right end whose help text the floating helper shows. One
// entry is selected at most; the arrow keys move the selection, Backspace
// and Delete remove the selected entry unless it is one of the
// application's own, new files are added after a duplicate and a validity
// test under a name no other row shows, and rows are reordered by dragging
// them within the list. Files dropped from a file manager are inserted
// where the marker stands, in their dragged order.
//
// The drag record of an own row names the entry by an offer token of this
// process (foundation/OfferedItems.h), offered to the same list only: a
// record whose token is not an entry of this list is refused without being
// followed.
#include <cstdint>
#include <string>

#include "framework/DragObject.h"
#include "framework/Panorama.h"

class CFileSystemObject;
class XFolderInfo;
class XCGNSImage;
template <class T>
class CPtrArray;
struct ListColorTable;

// The drag type of an own row (16 bytes: an offer record).
inline constexpr const char* kFolderListDragType = "com.morvanta.xfolderinfo";
// Rows, the in-use box zone and the marker.
inline constexpr int32_t kFolderListRowHeight = 19;
inline constexpr int32_t kFolderListBoxLeft = 6, kFolderListBoxRight = 16;
inline constexpr int32_t kFolderListMarkerZone = 21;
// The alerts.
inline constexpr int32_t kAlertPaletteInvalid = 705;
inline constexpr int32_t kAlertPaletteUnreadable = 735;
inline constexpr int32_t kAlertPaletteListed = 736;
inline constexpr int32_t kAlertTemplateFolderListed = 737;
// The help texts over the marker and the names of the template folders.
inline constexpr int32_t kFolderListHelpTexts = 2010;
inline constexpr int32_t kHelpBundledPalette = 68, kHelpUserPalette = 85;
inline constexpr int32_t kHelpInsideBuiltInTemplates = 84, kHelpOtherTemplates = 86;
inline constexpr int32_t kFolderNames = 2006, kBuiltInTemplatesName = 11, kUserTemplatesName = 12;
// The picture of the marker.
inline constexpr int32_t kFolderListMarkerPicture = -101;

// The application's own places the lists test against (absolute paths;
// empty: none). The application folder holds the palettes that come with
// the program; the built-in templates folder lies inside it; the user's
// templates folder is the one in the user's own settings folder.
struct FolderListPlaces {
  std::string applicationFolder;
  std::string builtInTemplates;
  std::string userTemplates;
};
// The places the lists use; by default the resources folder and its
// templates folder, and no user's templates folder.
void SetFolderListPlaces(const FolderListPlaces& places);
const FolderListPlaces& GetFolderListPlaces();
// The path lies in the folder or is the folder itself.
bool PathIsInside(const std::string& path, const std::string& folder);

class XSwatchPalettesList : public CPanorama, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  XSwatchPalettesList(CView* scrollPane, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                      int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XSwatchPalettesList() override;

  // ---- Overrides.
  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void DrawContent(const IntRect& rect) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;

  // ---- Own operations.
  virtual void SetCommands(int32_t leave, int32_t selection, int32_t third, int32_t remove);
  virtual void SetItems(CPtrArray<XFolderInfo>* items);
  virtual int32_t IndexOfItem(const XFolderInfo* item);
  virtual XFolderInfo* ItemAtPoint(int32_t v, bool clamp);
  virtual int32_t GetItemTop(const XFolderInfo* item, int32_t* height);
  virtual void AdjustBoundsToItems();
  virtual XFolderInfo* GetSelectedItem();
  virtual void SelectIndex(int32_t index, bool leave, bool notify);
  virtual void RevealSelection();
  // 0 added, 1 no working list, 2 already listed (that entry selected), or
  // the validity test's code.
  virtual int32_t InsertNewItem(const CFileSystemObject* file, int32_t position);
  virtual void ReplaceSelectedItem(const CFileSystemObject* file);
  virtual int32_t ValidateNewItem(const CFileSystemObject* file);
  virtual int32_t IsProtectedItem(const XFolderInfo* item);
  virtual void OpenItem(XFolderInfo* item);

  // ---- Dragging and dropping.
  bool CanStartDrag(const IntPoint& point, const EventModifiers* modifiers) override;
  bool ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers* modifiers) override;
  bool AcceptsDragEntries(const DragEntryList* entries) override;
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey,
                          const IntPoint& point) override;
  bool DragEntered(const DragEntryList* entries) override;
  void DragExited(bool dropped) override;
  int32_t CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) override;
  virtual int32_t DragMoved(const DragEntryList* entries, const IntPoint& point);
  virtual void ShowInsertionMarker(bool show, bool above);

  // The entry an item of the drag names when it is one of this list's own
  // (this process, this list, an entry still in it); none otherwise.
  XFolderInfo* OwnEntryOf(const DragEntryList* entries, int32_t item);

  // ---- What the dialog and tests read.
  int32_t GetSelection() const { return itsSelection; }
  CPtrArray<XFolderInfo>* GetItems() const { return itsItems; }
  XFolderInfo* GetDropTarget() const { return itsDropTarget; }
  bool IsMarkerAbove() const { return itsMarkerAbove; }
  bool HasFolderEntries() const { return itsFolderEntries; }

 protected:
  int32_t CountItems() const;
  // The alert of an entry already listed.
  virtual int32_t ListedAlert() { return kAlertPaletteListed; }
  // The name a row shows, the marker's picture (true: the application's
  // icon) and the help text over the marker (0: none).
  virtual void GetRowName(const XFolderInfo* item, xCFStringHandler* name);
  virtual bool ShowsApplicationMarker(const XFolderInfo* item);
  virtual int32_t HelpTextOf(const XFolderInfo* item);
  // The path of the entry's file ("" without one).
  static std::string PathOf(const CFileSystemObject* item);
  // The target row of a drag at the point, and whether the point lies in
  // its upper half.
  XFolderInfo* DropTargetAt(const IntPoint& point, bool* upperHalf);
  bool MoveLeavesInPlace(const XFolderInfo* dragged, const XFolderInfo* target, bool above);
  void RefreshRow(int32_t index);
  void RefreshMarkerBand();
  void DrawInsertionMarker(host::GraphicsContext* context, const ListColorTable& colours);

  int32_t itsSelection = -1;
  CPtrArray<XFolderInfo>* itsItems = nullptr;
  int32_t itsCommands[4] = {0, 0, 0, 0};
  XFolderInfo* itsDropTarget = nullptr;
  bool itsMarkerAbove = false;
  bool itsFolderEntries = false;
  bool itsCheckBoxes = true;
  XCGNSImage* itsMarkerPicture = nullptr;
};

class XTemplatesFoldersList : public XSwatchPalettesList {
  SPIRELLE_CLASS_INFO
 public:
  XTemplatesFoldersList(CView* scrollPane, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                        int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XTemplatesFoldersList() override;

  // 0 for an existing folder, -1 for anything else, without an alert.
  int32_t ValidateNewItem(const CFileSystemObject* file) override;
  int32_t IsProtectedItem(const XFolderInfo* item) override;
  // Opens the user's templates folder, or a folder inside it.
  void OpenItem(XFolderInfo* item) override;

 protected:
  int32_t ListedAlert() override { return kAlertTemplateFolderListed; }
  void GetRowName(const XFolderInfo* item, xCFStringHandler* name) override;
  bool ShowsApplicationMarker(const XFolderInfo* item) override;
  int32_t HelpTextOf(const XFolderInfo* item) override;
};
