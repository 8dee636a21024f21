// cImage: a picture held as an OpenGL texture. A parent owns its texture; a sub-image names a
// rectangle (an atlas region) of its parent's texture and draws with it.
//
// Invariants:
// - A parent's pixels sit centred in its texture; uMin..uMax, vMin..vMax is the picture's
//   rectangle in texture coordinates. A sub-image's texture size is its own size, but it binds
//   and reads its root's texture.
// - Sub-images are cut only from parents, so a root is at most one step away.
// - Every cImage, registered or not, is in the process-wide set of all images (textures can be
//   rebuilt together) until its destructor has run.
// - The pixel copy (`packedPixels`) is the whole texture's RGBA buffer, zlib-compressed. It is
//   only read or replaced under the image's lock, because the compressor thread recompresses
//   it; everything else in an image belongs to the main thread.
// - Users (sprites, texts, 3D objects) are told when the image is destroyed and must then drop
//   every pointer to it; while destroying, removal calls from users are ignored.
// - Without an OpenGL context no texture is made; sizes, regions, the alpha mask and the pixel
//   copy still work, so the image can be read and converted.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/cstring.h"

namespace ZYR {

class cImage;

// Something that draws with an image and must let go of it when the image is destroyed.
class cImageUser {
 public:
  // Called while `image` is being destroyed: drop every pointer to it and to its glyphs.
  virtual void ImageDeleted(cImage* image) = 0;

 protected:
  ~cImageUser() = default;
};

// Global texture settings; new textures take them.
struct ImageSettings {
  int magFilter = 1;  // 0 nearest, 1 linear
  int minFilter = 1;
  int wrapU = 0;  // 0 clamp to edge, 1 repeat
  int wrapV = 0;
  bool generateMipmaps = false;
  bool keepPixels = true;
};
ImageSettings& DefaultImageSettings();
// Back to the defaults above (engine reset).
void ResetImageSettings();

struct ImageRegion {
  std::string name;
  int x, y, width, height;
};

class cImage {
 public:
  static constexpr int kGlyphCount = 96;     // codes 32..127
  static constexpr int kExtGlyphCount = 128;  // codes 128..255

  cImage();
  ~cImage();
  cImage(const cImage&) = delete;
  cImage& operator=(const cImage&) = delete;

  // ---- Building ---------------------------------------------------------------------------

  // Loads a file by its program path (GIF by its own decoder, the rest by the codec), falling
  // back to "/Missing.png"; then reads its atlas table. False only when even the fallback fails.
  bool Load(const char* file, bool blackTransparent);
  // A picture the user chose, opened by its full path outside the folder rules; its file name
  // becomes "Chosen Image".
  bool LoadChosen(const std::string& fullPath);
  // Becomes a parent holding this picture: padded and centred as for loading, alpha mask, pixel
  // copy, texture with the default settings. Padding repeats the picture's edge, or is
  // transparent when `replicateEdges` is false. A sub-image stops being one. False for a size of
  // 0 or above the texture limit (nothing changes then).
  bool CreateFromPixels(uint32_t width, uint32_t height, const uint8_t* rgba, bool replicateEdges = true);
  // Makes this image the region `name` of `parent`; reports (unless silent) and returns false
  // when the parent is a sub-image or has no such region.
  bool CutRegion(cImage* parent, const char* name, bool silent);
  // An image with no area (a copy of an empty rectangle): no texture and no pixels.
  void MakeEmpty(uint32_t width, uint32_t height);
  // Writes `picture` (this image's own width * height RGBA pixels) into its root's texture
  // buffer at this image's place, then refreshes the pixel copy, the alpha mask and the texture
  // (all mipmap levels when it has them, else only the changed rectangle).
  bool PutPixels(const std::vector<uint8_t>& picture);
  // Drops the texture (forgetting it in the renderer's cache) and the atlas table, ahead of
  // new pixels.
  void ReleaseTextureAndRegions();

  // ---- Properties -------------------------------------------------------------------------

  int GetID() const { return id; }
  void SetID(int value) { id = value; }
  unsigned GetTextureID() const;  // the root parent's texture
  uint32_t GetTextureWidth() const;
  uint32_t GetTextureHeight() const;
  uint32_t GetWidth() const { return width; }
  uint32_t GetHeight() const { return height; }
  float GetUMin() const { return uMin; }
  float GetVMin() const { return vMin; }
  float GetUMax() const { return uMax; }
  float GetVMax() const { return vMax; }
  const char* GetFileName() const { return fileName.GetStr(); }
  bool IsSubImage() const { return parent != nullptr; }
  cImage* GetParent() const { return parent; }
  cImage* GetRoot() { return parent ? parent : this; }
  const cImage* GetRoot() const { return parent ? parent : this; }
  bool HasRegions() const { return !regions.empty(); }
  // Newest first lookup: with two lines of one name the later line wins.
  const ImageRegion* FindRegion(const char* name) const;
  const std::vector<ImageRegion>& Regions() const { return regions; }  // in file order
  bool HasMipmaps() const { return hasMipmaps; }
  bool IsPadded() const { return padded; }
  float GetLoadScale() const { return loadScale; }
  void SetLoadScale(float scale) { loadScale = scale; }
  bool IsCubeMap() const { return isCubeMap; }
  int GetMinFilter() const { return minFilter; }
  int GetMagFilter() const { return magFilter; }
  int GetWrapU() const { return wrapU; }
  int GetWrapV() const { return wrapV; }
  const std::vector<cImage*>& Children() const { return children; }
  // Offset of this image's picture inside its root's picture (0, 0 for a parent).
  int GetOffsetX() const { return offsetX; }
  int GetOffsetY() const { return offsetY; }

  // ---- Texture ----------------------------------------------------------------------------

  // Store the value and set it on the texture (bound to unit 0). The command layer refuses
  // sub-images before calling these.
  void SetMinFilter(int mode);
  void SetMagFilter(int mode);
  void SetWrapU(int mode);
  void SetWrapV(int mode);
  void Bind(int unit) const;
  // Makes the texture again from the pixel copy (after the context was lost). False when the
  // image keeps no copy.
  bool RebuildTexture();

  // ---- Pixels -----------------------------------------------------------------------------

  // 1 where the pixel's alpha is above 128, else 0; 255 when the image has no mask; 0 outside
  // the picture. Sub-images read their root's mask at their offset.
  int GetAlphaBit(int x, int y) const;
  // The whole texture buffer of the root (textureWidth * textureHeight * 4 RGBA bytes, top row
  // first), from the pixel copy or else from the texture. False when neither is available.
  bool GetTexturePixels(std::vector<uint8_t>& out) const;
  // This image's own picture, width * height * 4 RGBA bytes, top row first.
  bool GetPixels(std::vector<uint8_t>& out) const;
  // Replaces the pixel copy with `rgba` (the whole texture buffer) when copies are kept, and
  // hands it to the compressor.
  void KeepPixels(const uint8_t* rgba, uint32_t size);
  bool HasPixelCopy() const;
  bool PackingDone() const { return packingDone.load(); }
  uint32_t PackedSize() const;
  // The compressor's step: recompress the copy at a higher level under the lock. Always marks
  // packing done, whatever the outcome.
  void Recompress();

  // ---- Glyphs and users -------------------------------------------------------------------

  // 96 (resp. 128) unregistered sub-images for codes 32..127 (128..255), built on first use
  // from the regions named by the codes; entries are null where a region is missing. Null
  // when the image has no regions.
  cImage* const* GetGlyphs();
  cImage* const* GetExtGlyphs();

  void AddSpriteUser(cImageUser* user);
  void RemoveSpriteUser(cImageUser* user);
  void AddTextUser(cImageUser* user);
  void RemoveTextUser(cImageUser* user);
  // Other users (3D objects).
  void AddUser(cImageUser* user);
  void RemoveUser(cImageUser* user);
  size_t SpriteUserCount() const { return spriteUsers.size(); }
  size_t TextUserCount() const { return textUsers.size(); }

  // ---- All images -------------------------------------------------------------------------

  // Makes every parent's texture again from its pixel copy; returns how many were rebuilt.
  static int RebuildAllTextures();
  static size_t CountAll();

 private:
  friend class ImageCompressor;

  bool LoadAny(const std::string& file, bool blackTransparent, bool fullPath);
  // `bytes`, when given, is the file's content already read from `path`.
  bool LoadFile(const std::string& file, bool blackTransparent, bool fullPath, const std::string* path = nullptr,
                std::vector<uint8_t>* bytes = nullptr);
  bool LoadGIF(const std::string& file, std::vector<uint8_t>* bytes = nullptr);
  void LoadRegions();
  void AddRegionScaled(const char* name, double x, double y, double w, double h);
  // Texture size, placement, edge padding, mask, pixel copy and texture (with `opaque` alpha
  // already applied to `rgba`).
  bool BuildFromPicture(uint32_t w, uint32_t h, const uint8_t* rgba, bool replicateEdges);
  void CreateTexture(const uint8_t* full);
  void DeleteTexture();
  void BuildAlphaMask(const uint8_t* full, uint32_t offX, uint32_t offY);
  void DropPixelCopy();
  void DestroyGlyphs();
  void DetachChild(cImage* child);
  static void AddUserTo(std::vector<cImageUser*>& list, cImageUser* user);
  void RemoveUserFrom(std::vector<cImageUser*>& list, cImageUser* user);

  int id = 0;
  unsigned texture = 0;
  uint32_t textureWidth = 0, textureHeight = 0;
  uint32_t width = 0, height = 0;
  cString fileName;
  cImage* parent = nullptr;
  float uMin = 0, vMin = 0, uMax = 1, vMax = 1;
  int offsetX = 0, offsetY = 0;
  std::vector<ImageRegion> regions;
  std::vector<uint8_t> alphaMask;  // 1 bit per picture pixel, row-major
  bool hasMipmaps = false;
  bool padded = false;
  float loadScale = 1.0f;
  uint8_t origin = 0;  // 0 file, 1 chosen by the user
  bool isCubeMap = false;

  mutable std::mutex lock;             // guards packedPixels and packedRawSize
  std::vector<uint8_t> packedPixels;   // zlib stream of the whole texture buffer
  uint32_t packedRawSize = 0;
  std::atomic<bool> packingDone{true};

  int minFilter, magFilter, wrapU, wrapV;
  std::vector<cImage*> children;
  bool destroying = false;
  bool noChildLink = false;
  std::unique_ptr<cImage*[]> glyphs;
  std::unique_ptr<cImage*[]> extGlyphs;
  std::vector<cImageUser*> spriteUsers;
  std::vector<cImageUser*> textUsers;
  std::vector<cImageUser*> otherUsers;
};

}  // namespace ZYR
