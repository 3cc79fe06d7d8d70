#pragma once
// Opening a web address with the user's default web handler. Only absolute
// http and https addresses are opened; they are handed to GIO as one
// argument, never through a shell.
#include <string>
#include <string_view>

namespace host {

// True for an absolute http:// or https:// address with a host part and no
// white space or control characters.
bool IsOpenableWebAddress(std::string_view address);

// 0 when the address was handed to the default handler, -1 when that failed,
// -50 when the address is not an openable web address.
int OpenWebAddress(const std::string& address);

// Test seam: replaces the launch (nothing is started while it is set). Null
// restores the real launch. The opener answers 0 or -1.
using WebAddressOpener = int (*)(const std::string& address);
void SetWebAddressOpener(WebAddressOpener opener);

}  // namespace host
