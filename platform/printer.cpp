// Printing through the CUPS client library.
#include "platform/printer.h"

#include <cups/cups.h>

namespace ZYR::Platform {

bool FindDefaultPrinter(PrinterInfo* info) {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests(&dests);
  // The list is freed on this path too, so every return releases what cupsGetDests handed back.
  if (count <= 0 || !dests) {
    cupsFreeDests(count, dests);
    return false;
  }
  // Passing no name asks for the destination marked default; without one the first listed is used.
  cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests);
  if (!dest) dest = &dests[0];
  PrinterInfo found;
  found.name = dest->name ? dest->name : "";
  if (cups_dinfo_t* dinfo = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
    cups_size_t size{};
    // Only a positive size replaces the A4 defaults; cups_size_t already measures in hundredths of
    // a millimetre, matching PrinterInfo.
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, dinfo, 0, &size) && size.width > 0 && size.length > 0) {
      found.pageWidth = size.width;
      found.pageLength = size.length;
    }
    cupsFreeDestInfo(dinfo);
  }
  cupsFreeDests(count, dests);
  // A destination without a name counts as no printer, and `info` is left unchanged on every
  // failure.
  if (found.name.empty()) return false;
  if (info) *info = found;
  return true;
}

bool PrintFileOnPrinter(const std::string& printer, const std::string& path, const std::string& title,
                        std::string* error) {
  cups_option_t* options = nullptr;
  int optionCount = 0;
  // The file is already laid out as a whole page.
  optionCount = cupsAddOption("fit-to-page", "true", optionCount, &options);
  const int job = cupsPrintFile(printer.c_str(), path.c_str(), title.c_str(), optionCount, options);
  cupsFreeOptions(optionCount, options);
  // cupsPrintFile returns the job id, or 0 when the job was refused.
  if (job > 0) return true;
  if (error) {
    const char* reason = cupsLastErrorString();
    *error = reason && *reason ? reason : "the print job was not accepted";
  }
  return false;
}

}  // namespace ZYR::Platform
