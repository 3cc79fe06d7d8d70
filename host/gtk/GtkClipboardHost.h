#pragma once
// The desktop clipboard over GTK's CLIPBOARD selection (host/Clipboard.h).
#include <map>
#include <string>

#include "host/Clipboard.h"

typedef struct _GtkClipboard GtkClipboard;

namespace host::gtk {

class GtkClipboardHost : public Clipboard {
 public:
  GtkClipboardHost();
  ~GtkClipboardHost() override;
  GtkClipboardHost(const GtkClipboardHost&) = delete;
  GtkClipboardHost& operator=(const GtkClipboardHost&) = delete;

  bool Clear() override;
  void Synchronize() override;
  uint64_t GetForeignChangeCount() const override { return foreignChanges_; }
  bool IsOwner() const override { return owner_; }
  bool Put(const std::string& target, const void* bytes, size_t length) override;
  std::optional<std::vector<std::string>> GetTargets(double timeout) override;
  std::optional<std::string> GetContents(const std::string& target, double timeout, size_t maxBytes) override;

  // GTK's callbacks.
  void Provide(void* selectionData);
  void Lost();
  void OwnerChanged(unsigned long ownerXid);

 private:
  bool Offer();

  GtkClipboard* clipboard_ = nullptr;
  unsigned long ownerChangeHandler_ = 0;
  std::map<std::string, std::string> offered_;
  uint64_t foreignChanges_ = 0;
  bool owner_ = false;
  bool replacing_ = false;  // our own offer replaces our previous one
  unsigned long ownWindow_ = 0;  // the X window our offers come from
};

}  // namespace host::gtk
