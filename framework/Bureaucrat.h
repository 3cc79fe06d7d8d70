#pragma once
// The chain of command. Every object that takes part in commands, key downs,
// menu enabling and notices is a CBureaucrat with one supervisor, the next
// object up the chain; what an object does not handle it passes up, and the
// application sits at the top without a supervisor. One bureaucrat at a time
// is the current command target (gCommandTarget), which gets commands, keys
// and menu updates first.
#include <cstdint>

#include "foundation/ClassInfo.h"
#include "foundation/Errors.h"

class CPane;
class CView;
class XMacMenu;
struct KeyEventRecord;
struct EventModifiers;

// Four-character code of a chain-of-command notice.
using NoticeCode = int32_t;
// The sender became the current command target.
inline constexpr NoticeCode kNoticeBecameTarget = MakeFourCharCode("BUR0");
// The sender gives up being the command target.
inline constexpr NoticeCode kNoticeResignedTarget = MakeFourCharCode("BUR1");

// Command numbers of menu items and buttons; 0 means no command.
using CommandNumber = int32_t;

class CBureaucrat {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  explicit CBureaucrat(CBureaucrat* supervisor);
  // Hands the command target to the supervisor (or clears it) when this
  // object holds it, and makes the application forget it as its remembered
  // target.
  virtual ~CBureaucrat();

  CBureaucrat(const CBureaucrat&) = delete;
  CBureaucrat& operator=(const CBureaucrat&) = delete;

  CBureaucrat* GetSupervisor() const { return itsSupervisor; }

  // Whether the current command target's chain contains this object.
  virtual bool IsInCommandChain();
  // False for null; true for this object; else asks the supervisor.
  virtual bool ChainContains(CBureaucrat* other);
  // True when this object or one of its supervisors is the command target.
  virtual bool IsBelowCommandTarget();
  virtual bool IsFrontmost();
  // Whether a text field may refuse to give up the target with an invalid
  // entry; true at the top of a chain.
  virtual bool ValidatesEntries();
  virtual void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers);
  // Asked before the text system handles a key.
  virtual bool WantsKeyDown(KeyEventRecord* key, EventModifiers* modifiers);
  // True when the command was handled. The argument travels unchanged.
  virtual bool DoCommand(CommandNumber command, void* argument = nullptr);
  // Each level enables its own commands, then passes up.
  virtual void UpdateMenus();
  // Enables the items of one pop-up menu; at the top of a chain falls back to
  // the current command target's UpdateMenus.
  virtual void UpdateMenu(XMacMenu* menu, CPane* popupPane);
  virtual bool BecomeTarget();
  // Tells the supervisor 'BUR1' and answers true; overrides may refuse.
  virtual bool ResignTarget();
  virtual void Notify(CBureaucrat* sender, NoticeCode code, intptr_t value1 = 0,
                      intptr_t value2 = 0, intptr_t value3 = 0);
  // Told before a view handles a mouse click.
  virtual void ViewClicked(CView* view, uint8_t contextual);
  // Asks the chain to pick a new command target.
  virtual void SelectFirstTarget();

 protected:
  // Subclasses may move an object to another supervisor after construction
  // (floating directors follow the active document).
  void SetSupervisor(CBureaucrat* supervisor) { itsSupervisor = supervisor; }

  CBureaucrat* itsSupervisor;  // not owned; null at the top

  friend class CApplication;
};

// The current command target, or null.
extern CBureaucrat* gCommandTarget;
