// A modal Yes/No question. In non-interactive runs (ZYR_NO_DIALOGS=1, or no display) the
// question goes to stderr and the answer is No, so nothing is ever allowed without a person.
#pragma once

namespace ZYR::Platform {

// True only when a person chose Yes.
bool AskYesNo(const char* caption, const char* text);

}  // namespace ZYR::Platform
