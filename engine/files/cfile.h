// cFile: one file opened for reading or writing under the program path rules, with typed access.
//
// On-disk encodings (no header, no length prefix):
//   byte     1 byte
//   integer  4 bytes, little-endian two's complement
//   float    4 bytes, little-endian IEEE single precision
//   string   its bytes, then one zero byte
//   line     its bytes, then CR LF (13, 10)
// Reading a line accepts CR LF, a lone CR or a lone LF as its end, also when the CR is the last
// byte of one 256-byte chunk and the LF the first of the next.
//
// A file opened for writing refuses reads and one opened for reading refuses writes, each with
// an error; a file with no stream ignores byte/integer/float access and reports string, line
// and raw reads.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace ZYR {

class cFile {
 public:
  cFile() = default;
  ~cFile();
  cFile(const cFile&) = delete;
  cFile& operator=(const cFile&) = delete;

  // Program paths (relative to the current folder, see file_paths.h). Both close any stream
  // first and report their failures.
  bool OpenToWrite(const char* path, bool append = false);
  bool OpenToRead(const char* path);
  // An absolute path the engine itself chose (a picture the user picked): no path rules.
  bool OpenFullPathToRead(const std::string& fullPath);
  void Close();

  bool IsOpen() const { return stream != nullptr; }
  bool IsWriting() const { return mode == 1; }

  void WriteByte(uint8_t value);
  void WriteInteger(int value);
  void WriteFloat(float value);
  // A null text reports that the string has no value; "" writes just the terminator.
  void WriteString(const char* text);
  void WriteLine(const char* text);
  void WriteData(const void* data, uint32_t length);

  uint8_t ReadByte();
  int ReadInteger();
  float ReadFloat();
  std::string ReadString();
  std::string ReadLine();
  // Bytes read, or -1 when nothing can be read from this file.
  int ReadData(void* data, uint32_t length);

  // Size in bytes; the position is kept. 0 without a stream.
  uint32_t GetSize();
  uint32_t GetPos();
  bool Seek(uint32_t position);
  // True without a stream, or when a file opened for reading has no byte left to read.
  bool IsEOF();

 private:
  bool CanWrite();
  bool CanRead(bool reportClosed);
  // Reads up to the first byte for which `isEnd` holds, consuming it (and for lines an LF after
  // a CR), in chunks of the buffer's size.
  std::string ReadUntil(bool line);

  FILE* stream = nullptr;
  uint8_t mode = 0;  // 1 when opened for writing
  char buffer[256] = {};
};

}  // namespace ZYR
