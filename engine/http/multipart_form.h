// The multipart form a file upload sends: the program's key=value pairs as form fields, then the
// file as the part "myfile", framed by one fixed boundary so the bytes on the wire are always the
// same for the same input:
//
//   for each pair with a non-empty key and value:
//     "--------------------AaB03x\r\nContent-Disposition: form-data; name=\"KEY\"\r\n\r\nVALUE\r\n"
//   "--------------------AaB03x\r\nContent-Disposition: form-data; name=\"myfile\"; filename=\"NAME\"\r\n"
//   "Content-Type: application/x-zip-compressed\r\n\r\n"  FILE BYTES
//   "\r\n--------------------AaB03x--\r\n"
//
// The header's boundary is the body's minus the leading "--". Keys and values have no length
// limit; they are sent as given.
#pragma once
#include <string>

namespace ZYR::Http {

// The value of the request's Content-Type header.
extern const char kMultipartContentType[];

// The upload's name on the server: what follows the last "/" or backslash of `path`.
std::string UploadFileName(const std::string& path);
// The fields, then the file part's header. `postData` is split at every "&" into key=value
// pairs (a pair without "=" has an empty value and is dropped, as is one with an empty key).
std::string MultipartHead(const std::string& postData, const std::string& uploadPath);
std::string MultipartTrailer();

}  // namespace ZYR::Http
