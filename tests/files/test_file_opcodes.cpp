// The file commands are bound to their opcodes with the argument and result kinds programs use.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/command_bindings.h"

namespace {

// Each entry gives the opcode, the command name, the result kind and the argument kinds, in order.
// The letters are used as the entries show: 's' string, 'i' integer, 'f' float, and 'v' for no
// result. The four OpenToWrite entries are different argument forms; the ones that take an ID
// return nothing, and the ones without an ID return the new ID.
TEST(FileOpcodes, EveryFileCommandSitsAtItsOpcode) {
  ZYR::TestSupport::ExpectCommandBindings({
      {626, "GetWritePath", 's', ""},     {627, "DeleteFile", 'v', "s"},      {628, "GetFileExists", 'i', "s"},
      {629, "OpenToWrite", 'i', "si"},    {631, "OpenToWrite", 'v', "isi"},   {632, "OpenToWrite", 'v', "is"},
      {633, "OpenToWrite", 'i', "s"},     {634, "OpenToRead", 'i', "s"},      {635, "OpenToRead", 'v', "is"},
      {636, "FileIsOpen", 'i', "i"},      {637, "CloseFile", 'v', "i"},       {638, "FileEOF", 'i', "i"},
      {639, "GetFileSize", 'i', "i"},     {640, "WriteInteger", 'v', "ii"},   {641, "WriteFloat", 'v', "if"},
      {642, "WriteString", 'v', "is"},    {643, "WriteLine", 'v', "is"},      {644, "ReadInteger", 'i', "i"},
      {645, "ReadFloat", 'f', "i"},       {646, "ReadString", 's', "i"},      {647, "ReadLine", 's', "i"},
      {666, "GetFirstFolder", 's', ""},   {667, "GetNextFolder", 's', ""},    {668, "GetFirstFile", 's', ""},
      {669, "GetNextFile", 's', ""},      {828, "SetCurrentDir", 'i', "s"},   {883, "ChooseRawFile", 's', "s"},
      {887, "GetCurrentDir", 's', ""},    {888, "GetFolder", 's', ""},        {889, "SetFolder", 'i', "s"},
      {975, "SetRawWritePath", 'v', "s"}, {976, "MakeFolder", 'i', "s"},      {977, "DeleteFolder", 'v', "s"},
      {1017, "WriteByte", 'v', "ii"},     {1018, "ReadByte", 'i', "i"},       {1230, "GetReadPath", 's', ""},
  });
}

}  // namespace
