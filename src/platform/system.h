// Small services of the operating system the framework, the module and the
// editor use: a high-resolution counter, the error message box and the
// user's decimal separator.
#pragma once

#include <cstdint>
#include <string>

namespace korvast::platform {

// The low 32 bits of the system's high-resolution counter (a millisecond
// tick count where there is none).
uint32_t HighResolutionCounter();

// Shows an error to the user: a message box on Windows, standard error
// elsewhere. With KORVAST_ERRORS_TO_STDERR set (tests) it never opens a
// dialog and writes "<caption>: <message>" to standard error.
void ShowErrorMessage(const std::string& caption, const std::string& message);

// The decimal separator of the user's regional settings, '.' or ',' (a
// point when the setting is anything else or cannot be read). Never changes
// the process's own locale. Any thread.
char UserDecimalSeparator();

}  // namespace korvast::platform
