// XBase: the element class of the base curves, Base-Line (101), Base-Circle
// (102), Base-Spiral (103), Base-Square (903), Base-Spline (904) and Base-Path
// (950). A base is the rail on which guilloche curves are laid. A Base-Path
// also owns a free path.
#pragma once

#include "elements/Element.h"

class XCustomBasePath;

// What the base class needs of the free-path class of the element kinds. The
// module that defines XCustomBasePath installs it; until then no base can
// hold a path.
struct BasePathServices {
  void (*Delete)(XCustomBasePath* path) = nullptr;
};
// Installs the members that are not null.
void InstallBasePathServices(const BasePathServices& services);
// Deletes a free path through the installed deleter; nothing for null.
void DeleteCustomBasePath(XCustomBasePath* path);

class XBase : public XElement {
  SPIRELLE_CLASS_INFO
 public:
  // The element defaults, then the base defaults: a Base-Circle of 100 by 100.
  XBase();
  // Deletes the base path, then the element part.
  ~XBase() override;

  // For a new kind other than Base-Path the free path is deleted; a Base-Line
  // is first normalised to its centre form. Then the element operation.
  void SetKindCode(ElementTypeCode kind) override;

  bool IsCurveOrBase() const override;
  bool IsBase() const override;
  bool IsBasePath() const override;

  // The element's own global centre (GlobCenterType set), else by kind: the
  // middle of start and end (Base-Spline, Base-Line between its points), the
  // start or end point (Base-Line from or to a point), the centre otherwise.
  void GetGlobalCenter(double out[2]) const override;

  // A point of the curve and the curve's direction there, at a parameter that
  // depends on the kind; false (nothing filled) for other kinds.
  bool GetDirectionMarker(double point[2], double direction[2]) const override;

  // Its first own operation: the base defaults, ending with the kind
  // Base-Circle.
  virtual void InitBaseDefaults();

  // The free path of a Base-Path, owned; null for the other kinds.
  XCustomBasePath* itsBasePath = nullptr;

 private:
  void DeleteBasePath();
  // While the element is a Base-Line: Width, rotation and centre from the way
  // the line is defined, Height = Width.
  void NormaliseBaseLine();
};
