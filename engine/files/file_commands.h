// The file commands: files by ID, folders, listing and the two areas. The player and the program
// loader use them directly (OpenToRead / ReadInteger / ReadLine / CloseFile), exactly as a
// program does. Texts returned are machine-owned (ZYR::CopyText).
#pragma once

#include "engine/core/id_registry.h"

namespace ZYR {

class cFile;

// The open files by ID.
cIDRegistry<cFile>& FileRegistry();

// Files by ID. A command given an ID that holds no file reports "File %d does not exist".
int OpenToWrite(const char* path, int append);
int OpenToWrite(const char* path);
void OpenToWrite(int id, const char* path, int append);
void OpenToWrite(int id, const char* path);
int OpenToRead(const char* path);
void OpenToRead(int id, const char* path);
void CloseFile(int id);
int FileIsOpen(int id);
int FileEOF(int id);
int GetFileSize(int id);

void WriteByte(int id, int value);
void WriteInteger(int id, int value);
void WriteFloat(int id, float value);
// A null text is one the program never assigned: reported, nothing written.
void WriteString(int id, const char* text);
void WriteLine(int id, const char* text);
int ReadByte(int id);
int ReadInteger(int id);
float ReadFloat(int id);
char* ReadString(int id);
char* ReadLine(int id);

// Paths and folders.
void DeleteFile(const char* path);
int GetFileExists(const char* path);
int SetCurrentDir(const char* path);
int SetFolder(const char* path);
char* GetCurrentDir();
char* GetFolder();
int MakeFolder(const char* name);
void DeleteFolder(const char* name);
char* GetFirstFolder();
char* GetNextFolder();
char* GetFirstFile();
char* GetNextFile();
char* GetWritePath();
char* GetReadPath();
void SetRawWritePath(const char* path);
char* ChooseRawFile(const char* extension);

// Engine reset: closes and destroys every open file, and frees every file ID.
void DeleteAllFiles();

}  // namespace ZYR
