// The upload form's head: which pairs become fields and what the file is called.
#include <gtest/gtest.h>

#include "engine/http/multipart_form.h"

namespace ZYR::Http {
namespace {

// Expected text of one field part: a delimiter line (20 dashes before the boundary text), its
// Content-Disposition, a blank line, the value and CRLF.
std::string Field(const std::string& key, const std::string& value) {
  return "--------------------AaB03x\r\nContent-Disposition: form-data; name=\"" + key + "\"\r\n\r\n" + value + "\r\n";
}

// Expected head of the file part; in every case here the field name is "myfile" and the type
// application/x-zip-compressed, so only the file name varies.
std::string FilePart(const std::string& name) {
  return "--------------------AaB03x\r\nContent-Disposition: form-data; name=\"myfile\"; filename=\"" + name +
         "\"\r\nContent-Type: application/x-zip-compressed\r\n\r\n";
}

TEST(MultipartForm, PairsWithAnEmptyKeyOrValueAreDropped) {
  struct Case {
    std::string postData;
    std::string fields;
  };
  // An empty value (b=), an empty key (=1), a pair without '=' and empty pairs all give no field;
  // only the first '=' splits, so k=v=w keeps "v=w".
  const Case cases[] = {
      {"", ""},
      {"a=1", Field("a", "1")},
      {"a=1&b=&c=3", Field("a", "1") + Field("c", "3")},
      {"=1&b&&c=", ""},
      {"k=v=w&&x=y", Field("k", "v=w") + Field("x", "y")},
      {"long=" + std::string(1000, 'v'), Field("long", std::string(1000, 'v'))},  // no 255 limit
  };
  // MultipartHead gives each kept field part in input order and then the file part's head; the
  // file bytes and MultipartTrailer follow it on the wire.
  for (const Case& c : cases) EXPECT_EQ(MultipartHead(c.postData, "f.zip"), c.fields + FilePart("f.zip")) << c.postData;
}

TEST(MultipartForm, FileIsNamedAfterItsLastSlashOrBackslash) {
  // Slashes and backslashes count alike, even when mixed; a path ending in a separator gives an
  // empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"save.dat", "save.dat"}, {"a/b/save.dat", "save.dat"}, {"a\\b\\save.dat", "save.dat"},
      {"a\\b/c\\save.dat", "save.dat"}, {"folder/", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(UploadFileName(path), name) << path;
  EXPECT_EQ(MultipartTrailer(), "\r\n--------------------AaB03x--\r\n");
  EXPECT_STREQ(kMultipartContentType, "multipart/form-data; boundary=------------------AaB03x");
}

}  // namespace
}  // namespace ZYR::Http
