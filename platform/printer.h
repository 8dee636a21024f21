// Printing through CUPS: finding the default printer and its page, and submitting a file to it.
// There is no print dialog on this platform; the default printer is used as it is set up.
#pragma once
#include <string>

namespace ZYR::Platform {

struct PrinterInfo {
  std::string name;
  // The printer's default page, in hundredths of a millimetre (A4 when the printer does not say).
  int pageWidth = 21000, pageLength = 29700;
};

// The default print destination, or the first one when none is marked default. False when the
// print service lists no printer at all (no service running counts as none).
bool FindDefaultPrinter(PrinterInfo* info);

// Submits `path` as one job named `title`, scaled to fill the printable page. False with the
// print service's reason in `error` when the job was not accepted.
bool PrintFileOnPrinter(const std::string& printer, const std::string& path, const std::string& title,
                        std::string* error);

}  // namespace ZYR::Platform
