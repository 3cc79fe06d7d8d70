// XGroupObject: the group element, a container of other elements. One class
// serves four kinds: a plain group (1100), a compound path (1101, whose
// members are painted as one path and share all paint), artwork (1102) and
// a paths collection (1103).
//
// A group can impose parts of its paint style on its members (the sharing
// switches), transform them as a whole (its size and centre against the
// reference frame it fits to its members, its rotation and real transform),
// and have the open paths of its members joined. Its own spline is a guide
// outline of that reference frame.
#pragma once

#include <cstdint>

#include "elements/Element.h"

struct ElementTransferRecord;

class XGroupObject : public XElement {
  SPIRELLE_CLASS_INFO
 public:
  // The element part, then InitGroupDefaults.
  XGroupObject();
  ~XGroupObject() override;

  // --- XElement operations the group answers for itself

  // The base record operation, then the eight settings.
  void SetFromElementRecord(const ElementTransferRecord* record) override;
  void FillElementRecord(ElementTransferRecord* record, bool all) const override;
  // The base copy, then CopyGroupSettingsFrom, then UpdateSummaries.
  void CopyParametersFrom(const XElement* other, int32_t copyMode) override;
  // The base comparison; when it holds against another group whose
  // settings differ, the report's group word is set and the answer is false.
  bool CompareParameters(const XElement* other, ElementDifference* report) const override;

  bool IsContainer() const override;
  bool IsGroup() const override;
  bool IsPlainGroup() const override;
  bool IsArtwork() const override;
  bool IsCompoundPath() const override;
  bool IsPathsCollection() const override;
  // Whether the group changes the drawing of its members: a compound path;
  // a size or centre that left the reference frame; a rotation or real
  // transform; a global centre or numismatics; a sharing or join switch; a
  // setka with steps.
  bool ModifiesMembers() const override;
  // The number of members between the texts 3002/37 and 3002/38, then,
  // when the group has a size, a space and its width by its height.
  void UpdateShortSummary() override;
  // Some member is drawable.
  bool HasActiveMembers() const override;
  // The paint the members take from the group: by the switches, and every
  // part for a compound path.
  bool SharesStrokeAttributes() const override;
  bool SharesStrokeColor() const override;
  bool SharesFillAttributes() const override;
  bool SharesFillColor() const override;
  bool SharesStrokeStyle() const override;
  // (CenterX, CenterY).
  void GetGlobalCenter(double out[2]) const override;
  // 0: the outline is four straight segments.
  int32_t EstimatePointCount(const LineWidthRecord* record) override;
  // The guide outline of the reference frame as it is scaled, turned, moved
  // and transformed (path kind 31 for mode 1 and 4, else 32); nothing while
  // neither Width nor Height is above 0.
  int32_t RecalcCurveItself(const XElement* imageElement, int32_t mode, bool stopAllowed) override;
  // A group's recalculation is fitting itself to its members.
  int32_t RecalcContainer(bool stopAllowed) override;

  // --- the group's own operations, in the order of its table

  // Width and Height 100, rotation 0, kind 1100, every setting 0.
  virtual void InitGroupDefaults();
  // The eight settings of another group; nothing for any other element.
  virtual void CopyGroupSettingsFrom(const XElement* other);
  // Fits the reference frame (originalCenterX/Y, originalWidth/Height) to
  // the bounds of the splines of the layer that belong to the group; the
  // size and centre that have not been changed away from the reference
  // follow it. Members with a pending update are brought up to date first
  // (a non-zero answer of that ends the fit with it). Nothing while the
  // group is not shown on a canvas. Answers 0 otherwise.
  virtual int32_t FitGroupToMembers(int32_t mode);

  // --- settings, in the order of the element record
  int32_t GroupHasSameStroke_1;     // members take the group's stroke attributes
  int32_t GroupHasSameStrokeColor;  // members take the group's stroke colour
  int32_t GroupHasSameFill_1;       // members take the group's fill attributes
  int32_t GroupHasSameFillColor;    // members take the group's fill colour
  int32_t GroupHasSameStroke;       // members take the group's stroke style
  int32_t GroupJoinOpenPathsDo;     // the open paths of the members are joined
  int32_t GroupJoinOpenPathsType;   // how (the compound path that joins them reads it)
  int32_t GroupJoinOpenPathsClose;  // whether the joined path is closed
};

// The older key "%GroupHasSameColor:" of the native file: its value goes to
// the four stroke and fill sharing switches (not to the stroke style).
void ReadLegacyGroupHasSameColor(ElementTransferRecord* record, int32_t value);
