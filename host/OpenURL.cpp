/*
 * Checks that an address is plain http or https and then hands it to a replaceable launcher, by
 * default GIO. The check comes first on both routes, so a replacement opener also receives only
 * addresses that passed.
 */
#include "host/OpenURL.h"

#include <gio/gio.h>

#include <atomic>

namespace host {

namespace {

std::atomic<WebAddressOpener> gOpener{nullptr};

// Only text is folded to lower case, so prefix must already be lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

int LaunchWithGio(const std::string& address) {
  GError* error = nullptr;
  const gboolean ok = g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error);
  if (error) g_error_free(error);
  return ok ? 0 : -1;
}

}  // namespace

bool IsOpenableWebAddress(std::string_view address) {
  size_t rest;
  if (StartsWithNoCase(address, "https://"))
    rest = 8;
  else if (StartsWithNoCase(address, "http://"))
    rest = 7;
  else
    return false;
  // Read as unsigned char, UTF-8 bytes from 0x80 up don't turn negative and count as control
  // characters.
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7F) return false;
  // A host part must follow the scheme.
  return rest < address.size() && address[rest] != '/' && address[rest] != '?' && address[rest] != '#';
}

int OpenWebAddress(const std::string& address) {
  if (!IsOpenableWebAddress(address)) return -50;
  // Loaded once, so the pointer tested is the pointer called.
  WebAddressOpener opener = gOpener.load();
  return opener ? opener(address) : LaunchWithGio(address);
}

void SetWebAddressOpener(WebAddressOpener opener) { gOpener.store(opener); }

}  // namespace host
