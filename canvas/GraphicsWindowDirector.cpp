#include "canvas/GraphicsWindowDirector.h"

#include "colour/Paint.h"
#include "document/Doc.h"
#include "document/DocWindowSide.h"
#include "framework/Window.h"

SPIRELLE_REGISTER_CLASS(XGrWindDirector, CDirector)

XGrWindDirector::XGrWindDirector(XDoc* document) : CDirector(document, false) {}

XGrWindDirector::~XGrWindDirector() = default;

XDoc* XGrWindDirector::GetDocument() const { return dynamic_cast<XDoc*>(GetSupervisor()); }

void XGrWindDirector::PrepareWindow(CWindow* window) {
  if (window == nullptr) return;
  window->AddDragType(kPaintDragType);
  window->AddDragType(kDragTypeColor);
}

void XGrWindDirector::WindowActivated() {
  XDoc* document = GetDocument();
  CWindow* main = document != nullptr ? document->GetWindow() : nullptr;
  if (main != nullptr && !main->IsActive()) main->Activate();
  CDirector::WindowActivated();
}

int32_t XGrWindDirector::WindowDeactivated() {
  XDoc* document = GetDocument();
  CWindow* main = document != nullptr ? document->GetWindow() : nullptr;
  if (main == nullptr || main->IsKeyWindow()) return 0;
  const int32_t result = CDirector::WindowDeactivated();
  if (main->IsActive()) main->Deactivate();
  return result;
}
