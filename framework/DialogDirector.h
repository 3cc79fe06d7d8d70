#pragma once
// CDialogDirector: the director of a dialog window that runs modally (a
// nested main loop over the window, which is application-modal meanwhile),
// modelessly, or as a sheet on a parent window, and that ends with a result
// code: 100 OK, 101 cancel (also when closed while quitting), 1 the quit
// command (when the run asked for it), 4 its close box, or a code a derived
// class sets. Ending hides the window; a modal dialog stays with its maker
// afterwards, any other closed dialog deletes itself.
#include <cstdint>

#include "framework/Director.h"
#include "framework/FrameworkCommands.h"

class CDialogDirector : public CDirector {
  SPIRELLE_CLASS_INFO
 public:
  // Not floating; in the application's director list.
  explicit CDialogDirector(CBureaucrat* supervisor);

  // Quit (1) ends the dialog with result 1 when the run asked for it; OK
  // (100) ends it with 100 unless the window refuses to close; cancel (101)
  // ends it with 101. Without a window or while it is miniaturised every
  // command goes to the director.
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  // Ends the dialog with 101 while quitting, else 4. A dialog without window
  // or of a raised level (a modal dialog) answers 1 and stays; any other
  // deletes itself and answers 101 while quitting, else 1 (closed), or 0
  // when it is already being deleted.
  int32_t Close(bool quitting, bool closeWithoutAsking) override;

  // Shows and selects the window and runs the modal loop until the dialog
  // ends; answers the result. Return and Enter press the default button. A
  // dialog without native window answers 0 at once.
  virtual int32_t RunModal(int32_t defaultButtonId, bool quitCommandEnds);
  virtual void ShowModeless();
  // Shows the window as a sheet on the parent (nothing for null).
  virtual void BeginSheet(CWindow* parent);
  // Stops the modal loop (when it runs), hides the window and activates the
  // parent window again, or the desktop without one.
  virtual void EndDialog();

  int32_t GetResult() const { return itsResult; }
  void SetResult(int32_t result) { itsResult = result; }
  bool IsModalLoopRunning() const { return itsModalRunning != 0; }
  CWindow* GetParentWindow() const { return itsParentWindow; }

 protected:
  CWindow* itsParentWindow = nullptr;
  int32_t itsModalRunning = 0;
  int32_t itsQuitCommandEnds = 0;
  int32_t itsResult = kDialogRunning;
};
