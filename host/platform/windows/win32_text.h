#pragma once

#ifdef _WIN32

#include <windows.h>

#include <expected>
#include <string>
#include <string_view>

// Text at the Win32 boundary: the host speaks UTF-8, Windows' wide calls
// take UTF-16, and every failure reaches the page as the system's own
// description of its error code.

namespace tavrin::host::win32 {

// Strict conversion. Error: ERROR_NO_UNICODE_TRANSLATION for bytes that are
// not UTF-8 (a wide call must never see a silently altered name or link).
std::expected<std::wstring, DWORD> to_wide(std::string_view utf8);

// Unpaired surrogates become U+FFFD: this direction only feeds texts meant
// for people.
std::string to_utf8(std::wstring_view wide);

// The system's description of a Win32 error code in the user's language,
// without the trailing full stop and line break FormatMessage adds, so that
// it reads like the rest of an error string. "system error N" when the
// system has no text for the code.
std::string error_text(DWORD code);

}  // namespace tavrin::host::win32

#endif  // _WIN32
