// The default media files the engine writes into the root of the write area at start.
#pragma once

namespace ZYR {

// 0 writes nothing, 1 the six files programs rely on, 2 also the standby screen's artwork.
// Values outside 0..2 are clamped. Default 1.
void SetDefaultMediaLevel(int level);
int GetDefaultMediaLevel();
// Writes the files of the current level that are missing; remembers which it wrote.
void WriteDefaultMedia();
// Writes the six level-1 files that are missing, whatever the level (a new application name).
void WriteLevel1DefaultMedia();
// Deletes only the files written by this process; files that were there before stay.
void DeleteWrittenDefaultMedia();

}  // namespace ZYR
