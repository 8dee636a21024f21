// cFile encodings and the file commands by ID, checked against bytes written by python3.
#include <cstring>

#include "engine/files/cfile.h"
#include "tests/files/files_fixture.h"

namespace zyr_test {
namespace {

using namespace ZYR;

// Writes one value of each kind, then compares the whole file with Python's struct.pack('<Biiff')
// output: one byte, two 4-byte little-endian ints, two 4-byte floats, then the strings and lines.
TEST_F(FilesTest, WrittenBytesMatchTheEncodings) {
  int id = OpenToWrite("enc.bin");
  // With no ID chosen, the file gets the first free ID, 10001, because the fixture's
  // DeleteAllFiles runs before each test.
  ASSERT_EQ(id, 10001);
  WriteByte(id, 0x1FF);  // the low byte only
  WriteInteger(id, -2);
  WriteInteger(id, 0x12345678);
  WriteFloat(id, 1.5f);
  WriteFloat(id, -0.1f);
  WriteString(id, "hi");
  // Each string is stored as its characters plus a zero, so "" becomes a single zero byte.
  WriteString(id, "");
  WriteLine(id, "ab");
  // Each line ends with "\r\n", so an empty line is just those two bytes.
  WriteLine(id, "");
  CloseFile(id);
  // The escapes are doubled because the text passes through a C++ literal and then a Python one:
  // "\\0" in C++ is \0 in the script.
  Python("import struct\nopen('" + tmp + "/expected.bin','wb').write(struct.pack('<Biiff',255,-2,0x12345678,1.5,-0.1)"
         " + b'hi\\0' + b'\\0' + b'ab\\r\\n' + b'\\r\\n')\n");
  EXPECT_EQ(ReadAll(W + "enc.bin"), ReadAll(tmp + "/expected.bin"));

  id = OpenToRead("enc.bin");
  EXPECT_EQ(ReadByte(id), 255);
  EXPECT_EQ(ReadInteger(id), -2);
  EXPECT_EQ(ReadInteger(id), 0x12345678);
  EXPECT_EQ(ReadFloat(id), 1.5f);
  EXPECT_EQ(ReadFloat(id), -0.1f);
  EXPECT_EQ(Take(ReadString(id)), "hi");
  EXPECT_EQ(Take(ReadString(id)), "");
  // The two lines (6 bytes) are still unread, so the file is not yet at its end.
  EXPECT_EQ(FileEOF(id), 0);
  EXPECT_EQ(Take(ReadLine(id)), "ab");
  EXPECT_EQ(Take(ReadLine(id)), "");
  // The end is reached as soon as the last CRLF is consumed, not on a later failed read.
  EXPECT_EQ(FileEOF(id), 1);
  EXPECT_EQ(ReadInteger(id), 0);  // past the end
  CloseFile(id);
  EXPECT_TRUE(Errors().empty());
}

// Each of CRLF, lone CR and lone LF ends a line; two cases sit where a 256-byte read would split
// the ending.
TEST_F(FilesTest, LinesEndAtCrLfCrOrLfEvenAcrossChunks) {
  Python("open('" + W + "lines.txt','wb').write(b'one\\r\\ntwo\\rthree\\nfour\\r\\n'"
         " + b'x'*255 + b'\\r\\n' + b'after-split\\n'"   // CR ends the first 256-byte chunk
         " + b'y'*255 + b'\\r' + b'z\\n'"             // lone CR at a chunk end
         " + b'w'*600 + b'\\n' + b'last')\n");
  // 255 'x' then CR makes the CR the 256th byte read for that line; its LF must still be swallowed
  // and not turn into an empty line.
  int id = OpenToRead("lines.txt");
  std::vector<std::string> lines;
  while (FileEOF(id) == 0) lines.push_back(Take(ReadLine(id)));
  // The 600-'w' line spans more than two chunks, and "last" has no ending but is still returned as
  // a line.
  std::vector<std::string> expected = {"one", "two", "three", "four", std::string(255, 'x'), "after-split",
                                       std::string(255, 'y'), "z", std::string(600, 'w'), "last"};
  EXPECT_EQ(lines, expected);  // and no extra empty line at the end
  CloseFile(id);
}

// ReadString must leave the position one byte past the zero that ends the string.
TEST_F(FilesTest, StringsRepositionJustAfterTheirZero) {
  Python("import struct\nopen('" + W + "strings.bin','wb').write(b'abc\\0' + b'q'*300 + b'\\0' + b'hi\\0'"
         " + struct.pack('<i', 77) + b'tail')\n");
  int id = OpenToRead("strings.bin");
  // 4 + 301 + 3 + 4 + 4 = 316: "abc\0", 300 'q' and a zero, "hi\0", the packed int, then "tail".
  EXPECT_EQ(GetFileSize(id), 4 + 301 + 3 + 4 + 4);
  EXPECT_EQ(Take(ReadString(id)), "abc");
  // A string longer than 256 bytes; the reads that follow only line up if the position lands
  // exactly after its zero.
  EXPECT_EQ(Take(ReadString(id)), std::string(300, 'q'));
  EXPECT_EQ(Take(ReadString(id)), "hi");
  EXPECT_EQ(GetFileSize(id), 4 + 301 + 3 + 4 + 4);  // the position is kept
  // 77 comes back only if the position is at byte 308, just past "hi\0".
  EXPECT_EQ(ReadInteger(id), 77);
  EXPECT_EQ(Take(ReadString(id)), "tail");  // no zero: read to the end
  EXPECT_EQ(FileEOF(id), 1);
  // Once at the end, ReadString gives "" and no error is checked here.
  EXPECT_EQ(Take(ReadString(id)), "");
  CloseFile(id);
}

// After SetCurrentDir("media"), relative names resolve under media/ in both the read and the write
// area.
TEST_F(FilesTest, FolderCreationAndAreaPrecedence) {
  SetCurrentDir("media");
  WriteAll(read + "media/scores/best.dat", "shipped");
  // The missing folder "scores" is created under the write area's media folder.
  int id = OpenToWrite("scores/best.dat");
  ASSERT_NE(id, 0);
  WriteString(id, "saved");
  CloseFile(id);
  EXPECT_TRUE(std::filesystem::is_directory(W + "media/scores"));
  id = OpenToRead("scores/best.dat");
  EXPECT_EQ(Take(ReadString(id)), "saved");  // the write area first
  CloseFile(id);

  // A leading "/" makes the path start at the write root and skip the current folder.
  id = OpenToWrite("/save.dat");
  CloseFile(id);
  EXPECT_TRUE(Exists(W + "save.dat"));

  // Appending keeps what is there; opening without append truncates.
  OpenToWrite(5, "log.txt", 0);
  WriteLine(5, "a");
  CloseFile(5);
  OpenToWrite(5, "log.txt", 1);
  WriteLine(5, "b");
  CloseFile(5);
  EXPECT_EQ(ReadAll(W + "media/log.txt"), "a\r\nb\r\n");
  OpenToWrite(5, "log.txt");
  CloseFile(5);
  EXPECT_EQ(ReadAll(W + "media/log.txt"), "");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FilesTest, FileCommandErrorTexts) {
  // Unknown IDs.
  EXPECT_EQ(FileEOF(42), 1);
  EXPECT_EQ(TakeError(), "File 42 does not exist");
  EXPECT_EQ(GetFileSize(42), 1);
  EXPECT_EQ(TakeError(), "File 42 does not exist");
  EXPECT_EQ(FileIsOpen(42), 0);
  EXPECT_EQ(TakeError(), "File 42 does not exist");
  CloseFile(42);
  EXPECT_EQ(TakeError(), "File 42 does not exist");
  WriteInteger(42, 1);
  EXPECT_EQ(TakeError(), "File 42 does not exist");
  EXPECT_EQ(Take(ReadLine(42)), "");
  EXPECT_EQ(TakeError(), "File 42 does not exist");

  // Chosen IDs.
  OpenToWrite(0, "x.txt");
  EXPECT_EQ(TakeError(), "Failed to open file for writing, ID must be greater than 0");
  OpenToRead(0, "x.txt");
  EXPECT_EQ(TakeError(), "Failed to open file for reading, ID must be greater than 0");
  // -3 is accepted, so later calls in this test use -3 as an open write file.
  OpenToWrite(-3, "x.txt", 0);  // only 0 is refused
  EXPECT_EQ(FileIsOpen(-3), 1);
  OpenToWrite(-3, "y.txt");
  EXPECT_EQ(TakeError(), "Failed to open file for writing, File -3 already exists");
  OpenToRead(-3, "x.txt");
  EXPECT_EQ(TakeError(), "Failed to open file for reading, File -3 already exists");

  // Direction.
  EXPECT_EQ(ReadInteger(-3), 0);
  EXPECT_EQ(TakeError(), "Cannot not read from file opened for writing");
  EXPECT_EQ(Take(ReadLine(-3)), "");
  EXPECT_EQ(TakeError(), "Cannot not read from file opened for writing");
  WriteLine(-3, "text");
  CloseFile(-3);
  int id = OpenToRead("x.txt");
  WriteInteger(id, 1);
  EXPECT_EQ(TakeError(), "Cannot not write to file opened for reading");
  WriteString(id, "s");
  EXPECT_EQ(TakeError(), "Cannot not write to file opened for reading");
  EXPECT_EQ(Take(ReadLine(id)), "text");
  CloseFile(id);
  // Only "text" is in x.txt: y.txt was never opened, and the refused WriteInteger and WriteString
  // wrote nothing.
  EXPECT_EQ(ReadAll(W + "x.txt"), "text\r\n");

  // A failed open leaves nothing under the ID.
  OpenToRead(9, "missing.txt");
  EXPECT_EQ(TakeError(), "Failed to open file for reading missing.txt");
  EXPECT_EQ(FileIsOpen(9), 0);
  EXPECT_EQ(TakeError(), "File 9 does not exist");
}

// IDs handed out without a choice count up from 10001, and DeleteAllFiles starts the count again.
TEST_F(FilesTest, FreeIDsStartAbove10000AndResetClearsThem) {
  WriteAll(W + "a.txt", "a");
  int first = OpenToRead("a.txt");
  int second = OpenToRead("a.txt");
  EXPECT_EQ(first, 10001);
  EXPECT_EQ(second, 10002);
  CloseFile(first);
  EXPECT_EQ(OpenToRead("a.txt"), 10003);  // freed IDs are not reused before a wrap
  DeleteAllFiles();
  EXPECT_EQ(OpenToRead("a.txt"), 10001);
  EXPECT_TRUE(Errors().empty());
}

// A cFile that has never been opened: ReadInteger gives 0 with no report, while ReadLine,
// ReadString and ReadData each report.
TEST_F(FilesTest, FileObjectWithoutAStream) {
  cFile file;
  EXPECT_EQ(file.ReadInteger(), 0);  // silently nothing
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(file.ReadLine(), "");
  EXPECT_EQ(TakeError(), "Cannot not read from file, file not open");
  EXPECT_EQ(file.ReadString(), "");
  EXPECT_EQ(TakeError(), "Cannot not read from file, file not open");
  char buffer[4];
  // ReadData signals that no file is open by returning -1, not a byte count.
  EXPECT_EQ(file.ReadData(buffer, 4), -1);
  EXPECT_EQ(TakeError(), "cFile::ReadData() cannot not read from file, file not open");
  EXPECT_TRUE(file.IsEOF());

  ASSERT_TRUE(file.OpenToWrite("raw.bin"));
  // A null string is reported and nothing is written; only the four data bytes end up in raw.bin.
  file.WriteString(nullptr);
  EXPECT_EQ(TakeError(), "Failed to write string, the string has not been assigned a value");
  file.WriteLine(nullptr);
  EXPECT_EQ(TakeError(), "Failed to write line, the string has not been assigned a value");
  const unsigned char bytes[] = {0, 1, 2, 250};
  file.WriteData(bytes, 4);
  file.Close();
  ASSERT_TRUE(file.OpenToRead("raw.bin"));
  unsigned char back[8] = {};
  // Asked for 8 bytes, ReadData returns the 4 the file holds, and the leading 0 byte is kept as
  // data.
  EXPECT_EQ(file.ReadData(back, 8), 4);
  EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
}

}  // namespace
}  // namespace zyr_test
