// The image commands (engine/commands/image.cpp), for the engine and tests.
#pragma once

namespace ZYR {

// Loads into a caller-given ID; the int-returning overloads of LoadImage, LoadSubImage and
// CopyImage take no ID.
void LoadImage(int id, const char* file, int blackTransparent);
void LoadImage(int id, const char* file);
int LoadImage(const char* file, int blackTransparent);
int LoadImage(const char* file);
void LoadSubImage(int id, int parentId, const char* name);
int LoadSubImage(int parentId, const char* name);
int GetImageExists(int id);
void DeleteImage(int id);
void DeleteAllImages();
float GetImageWidth(int id);
float GetImageHeight(int id);
void SetImageMinFilter(int id, int mode);
void SetImageMagFilter(int id, int mode);
void SetImageWrapU(int id, int mode);
void SetImageWrapV(int id, int mode);
// ImageSettings uses 0 for nearest and 1 for linear filtering, and 0 for clamp and 1 for repeat
// wrapping.
void SetDefaultMagFilter(int mode);
void SetDefaultMinFilter(int mode);
void SetDefaultWrapU(int mode);
void SetDefaultWrapV(int mode);
void SetGenerateMipmaps(int flag);
void SetKeepImagePixels(int flag);

// Operations on pixels.
void SetImageMask(int dstId, int srcId, int dstChannel, int srcChannel, int offsetX, int offsetY);
void SetImageTransparentColor(int id, int red, int green, int blue);
// An empty rectangle gives an image with no texture and no pixels (cImage::MakeEmpty).
void CopyImage(int newId, int srcId, int x, int y, int width, int height);
int CopyImage(int srcId, int x, int y, int width, int height);
// A null or empty file name is reported as unassigned.
void SaveImage(int id, const char* file);
char* GetImageFilename(int id);

}  // namespace ZYR
