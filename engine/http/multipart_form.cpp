/*
 * Builds the bytes around an uploaded file: the form fields taken from the post data, then the
 * file part's header, and after the file the closing boundary. The connection sends head, file and
 * trailer in that order.
 */
#include "engine/http/multipart_form.h"

namespace ZYR::Http {

namespace {
constexpr const char kDelimiter[] = "--------------------AaB03x";
}  // namespace

const char kMultipartContentType[] = "multipart/form-data; boundary=------------------AaB03x";

std::string UploadFileName(const std::string& path) {
  // Example: "data/save.zip" and "data\save.zip" both give "save.zip"; a path ending in a slash
  // gives an empty name.
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string MultipartHead(const std::string& postData, const std::string& uploadPath) {
  std::string head;
  size_t start = 0;
  for (;;) {
    size_t end = postData.find('&', start);
    std::string pair = postData.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t equals = pair.find('=');
    // Example: "a=1&&b=&=2&c=3" yields fields a and c; the empty piece, "b=" with no value and the
    // keyless "=2" are dropped.
    if (equals != std::string::npos && equals > 0 && equals + 1 < pair.size()) {
      head += kDelimiter;
      head += "\r\nContent-Disposition: form-data; name=\"" + pair.substr(0, equals) + "\"\r\n\r\n" +
              pair.substr(equals + 1) + "\r\n";
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  head += kDelimiter;
  head += "\r\nContent-Disposition: form-data; name=\"myfile\"; filename=\"" + UploadFileName(uploadPath) +
          "\"\r\nContent-Type: application/x-zip-compressed\r\n\r\n";
  return head;
}

std::string MultipartTrailer() { return std::string("\r\n") + kDelimiter + "--\r\n"; }

}  // namespace ZYR::Http
