// cFile: typed little-endian reading and writing of one file under the path rules.
#include "engine/files/cfile.h"

#include <cstring>

#include "engine/core/cstring.h"
#include "engine/core/report.h"
#include "engine/files/file_paths.h"
#include "platform/base/paths.h"

namespace ZYR {

namespace {

// Stores v least significant byte first, so the file layout does not depend on the host's byte
// order; for example 0x12345678 becomes the bytes 78 56 34 12.
void PutLE32(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
  out[2] = static_cast<uint8_t>(v >> 16);
  out[3] = static_cast<uint8_t>(v >> 24);
}

// This is the inverse of PutLE32: the bytes 78 56 34 12 give back 0x12345678 on any host.
uint32_t GetLE32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
         static_cast<uint32_t>(in[3]) << 24;
}

}  // namespace

// Destroying a cFile closes its stream, so a file removed from a registry or going out of scope
// releases its handle.
cFile::~cFile() { Close(); }

// It can be called repeatedly: a null stream is skipped, and resetting the pointer makes a second
// call do nothing.
void cFile::Close() {
  if (stream) std::fclose(stream);
  stream = nullptr;
}

bool cFile::OpenToWrite(const char* path, bool append) {
  Close();
  // The mode is set before the path checks, so after a failed open the object still refuses reads
  // with the writing error.
  mode = 1;
  if (!Files::CheckProgramPath(path, Files::PathUse::OpenToWrite)) return false;
  // Folders named in the path are entered or created before opening. Only an empty component is
  // reported here; other folder failures surface as the fopen failure below.
  if (Files::CreateFoldersForWritePathDetailed(path) == Files::FolderResult::kEmptyComponent) {
    Error("Invalid path for OpenToWrite file, must not have empty folders, and must not begin with a forward or "
          "backward slash");
    return false;
  }
  std::string full = Files::MakeWritePath(path);
  // "ab" creates the file or appends to its end, while "wb" truncates any existing file.
  stream = std::fopen(full.c_str(), append ? "ab" : "wb");
  if (!stream) {
    Error("Failed to open file for writing " + Files::CurrentFolder() + (path ? path : ""));
    return false;
  }
  // Maps the lower-cased full path to this exact path, so later compositions of the same path in
  // another letter case reach this file; it also marks listings stale.
  Files::NoteFileWritten(full);
  return true;
}

bool cFile::OpenToRead(const char* path) {
  Close();
  mode = 0;
  if (!Files::CheckProgramPath(path, Files::PathUse::OpenToRead)) return false;
  // Only regular files: the C library opens a folder for reading without complaint.
  for (const std::string& full : {Files::MakeWritePath(path), Files::MakeReadPath(path)}) {
    // The write area is tried before the read area, so a file in the write area shadows one with
    // the same path in the read area.
    if (!Platform::IsRegularFile(full)) continue;
    stream = std::fopen(full.c_str(), "rb");
    if (stream) return true;
  }
  Error("Failed to open file for reading " + Files::CurrentFolder() + (path ? path : ""));
  return false;
}

bool cFile::OpenFullPathToRead(const std::string& fullPath) {
  Close();
  mode = 0;
  // No path rules apply here and nothing is reported; the caller only gets false.
  if (!Platform::IsRegularFile(fullPath)) return false;
  stream = std::fopen(fullPath.c_str(), "rb");
  return stream != nullptr;
}

// It reports when the file was not opened for writing; with mode 1 but no stream it returns false
// without a report.
bool cFile::CanWrite() {
  if (mode != 1) {
    Error("Cannot not write to file opened for reading");
    return false;
  }
  return stream != nullptr;
}

// reportClosed decides whether a missing stream is reported. Byte, integer and float reads pass
// false and quietly return 0, while string and line reads pass true.
bool cFile::CanRead(bool reportClosed) {
  if (mode == 1) {
    Error("Cannot not read from file opened for writing");
    return false;
  }
  if (!stream) {
    if (reportClosed) Error("Cannot not read from file, file not open");
    return false;
  }
  return true;
}

void cFile::WriteByte(uint8_t value) {
  if (!CanWrite()) return;
  std::fwrite(&value, 1, 1, stream);
}

void cFile::WriteInteger(int value) {
  if (!CanWrite()) return;
  uint8_t bytes[4];
  // Going through uint32_t writes a negative value as its two's complement bytes; for example -1
  // becomes FF FF FF FF.
  PutLE32(bytes, static_cast<uint32_t>(value));
  std::fwrite(bytes, 1, 4, stream);
}

void cFile::WriteFloat(float value) {
  if (!CanWrite()) return;
  uint32_t bits;
  // memcpy takes the float's bit pattern unchanged; for example 1.0f is 0x3F800000 and is written
  // as 00 00 80 3F.
  std::memcpy(&bits, &value, 4);
  uint8_t bytes[4];
  PutLE32(bytes, bits);
  std::fwrite(bytes, 1, 4, stream);
}

void cFile::WriteString(const char* text) {
  if (!text) {
    Error("Failed to write string, the string has not been assigned a value");
    return;
  }
  if (!CanWrite()) return;
  // The +1 also writes the terminating zero, which ReadString uses as its end marker.
  std::fwrite(text, 1, std::strlen(text) + 1, stream);
}

void cFile::WriteLine(const char* text) {
  if (!text) {
    Error("Failed to write line, the string has not been assigned a value");
    return;
  }
  if (!CanWrite()) return;
  std::fwrite(text, 1, std::strlen(text), stream);
  // CR LF is written on every platform, and ReadLine accepts it as one line end.
  std::fwrite("\r\n", 1, 2, stream);
}

void cFile::WriteData(const void* data, uint32_t length) {
  // A null pointer or a zero length writes nothing and reports nothing, but only after the mode
  // check.
  if (!CanWrite() || !data || !length) return;
  std::fwrite(data, 1, length, stream);
}

uint8_t cFile::ReadByte() {
  if (!CanRead(false)) return 0;
  uint8_t value = 0;
  // A read at the end of the file gives 0, which looks the same as a stored zero byte.
  if (std::fread(&value, 1, 1, stream) != 1) return 0;
  return value;
}

int cFile::ReadInteger() {
  if (!CanRead(false)) return 0;
  // Bytes past the end of the file read as zeros.
  uint8_t bytes[4] = {};
  // Only a read of no bytes returns early. A partial read still decodes; for example a final 2A 01
  // gives 0x012A, which is 298.
  if (std::fread(bytes, 1, 4, stream) == 0) return 0;
  return static_cast<int>(GetLE32(bytes));
}

float cFile::ReadFloat() {
  if (!CanRead(false)) return 0.0f;
  uint8_t bytes[4] = {};
  if (std::fread(bytes, 1, 4, stream) == 0) return 0.0f;
  uint32_t bits = GetLE32(bytes);
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

std::string cFile::ReadString() {
  // Unlike the numeric reads, a missing stream is reported here.
  if (!CanRead(true)) return std::string();
  return ReadUntil(false);
}

std::string cFile::ReadLine() {
  if (!CanRead(true)) return std::string();
  return ReadUntil(true);
}

std::string cFile::ReadUntil(bool line) {
  std::string out;
  for (;;) {
    // Reads a whole chunk, then seeks back over any bytes past the terminator, so the stream is
    // left just after what was consumed.
    size_t n = std::fread(buffer, 1, sizeof buffer, stream);
    if (n == 0) break;
    size_t end = 0;
    while (end < n && !(line ? (buffer[end] == '\r' || buffer[end] == '\n') : buffer[end] == 0)) ++end;
    // No terminator was found in this chunk, so all of it belongs to the text.
    if (end == n) {
      // For example, with out 10 bytes short of kMaxLength and a full 256-byte chunk, take is 10
      // and the stream moves back 246 bytes.
      if (out.size() + n > cString::kMaxLength) {
        // The engine's texts stop at its maximum length; the rest stays unread.
        size_t take = cString::kMaxLength - out.size();
        out.append(buffer, take);
        std::fseek(stream, -static_cast<long>(n - take), SEEK_CUR);
        break;
      }
      out.append(buffer, n);
      // A short chunk means the end of the file was reached, so the text ends there without a
      // terminator.
      if (n < sizeof buffer) break;
      continue;
    }
    out.append(buffer, end);
    // The terminator is consumed but is not part of the result.
    size_t consumed = end + 1;
    if (line && buffer[end] == '\r') {
      if (consumed < n) {
        // A CR directly followed by LF in the same chunk counts as a single line end.
        if (buffer[consumed] == '\n') ++consumed;
      } else {
        // The CR closed this chunk: its LF, if any, opens the next one.
        int next = std::fgetc(stream);
        // A peeked byte other than LF belongs to the next line, so the stream steps back one byte.
        if (next != '\n' && next != EOF) std::fseek(stream, -1, SEEK_CUR);
      }
    }
    // For example, a 256-byte chunk with the zero at index 9 returns 9 characters, consumes 10 and
    // seeks back 246, so the next read starts right after the zero.
    if (consumed < n) std::fseek(stream, -static_cast<long>(n - consumed), SEEK_CUR);
    break;
  }
  return out;
}

// It reports a missing stream every time, and returns -1 for either refusal, so a caller can tell
// a refusal from 0 bytes read.
int cFile::ReadData(void* data, uint32_t length) {
  if (mode == 1) {
    Error("Cannot not read from file opened for writing");
    return -1;
  }
  if (!stream) {
    Error("cFile::ReadData() cannot not read from file, file not open");
    return -1;
  }
  if (!data || !length) return 0;
  return static_cast<int>(std::fread(data, 1, length, stream));
}

// Measures by seeking to the end and then back to the saved position; a negative ftell result
// gives 0.
uint32_t cFile::GetSize() {
  if (!stream) return 0;
  long position = std::ftell(stream);
  std::fseek(stream, 0, SEEK_END);
  long size = std::ftell(stream);
  std::fseek(stream, position, SEEK_SET);
  return size < 0 ? 0 : static_cast<uint32_t>(size);
}

uint32_t cFile::GetPos() {
  if (!stream) return 0;
  long position = std::ftell(stream);
  return position < 0 ? 0 : static_cast<uint32_t>(position);
}

bool cFile::Seek(uint32_t position) {
  if (!stream) return false;
  // The position counts from the start of the file; a failed seek returns false.
  return std::fseek(stream, static_cast<long>(position), SEEK_SET) == 0;
}

bool cFile::IsEOF() {
  if (!stream) return true;
  // A file opened for writing only reports the stream's end-of-file flag.
  if (mode == 1) return std::feof(stream) != 0;
  // "At end" means no byte is left, not merely that no read has failed yet: a loop that reads
  // lines until the end must not get one extra empty line after the last.
  int next = std::fgetc(stream);
  if (next == EOF) return true;
  std::ungetc(next, stream);
  return false;
}

}  // namespace ZYR
