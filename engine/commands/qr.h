// The QR Code commands (engine/commands/qr.cpp), for the engine and tests.
#pragma once

namespace ZYR {

int EncodeQRCode(const char* text, int level);
char* DecodeQRCode(int id);

}  // namespace ZYR
