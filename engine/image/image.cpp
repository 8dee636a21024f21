// cImage: loading, atlas regions, textures, pixel copies and destruction.
#include "engine/image/image.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/report.h"
#include "engine/files/file_paths.h"
#include "engine/image/builtin_fonts.h"
#include "engine/image/image_compressor.h"
#include "engine/image/image_decode.h"
#include "engine/image/image_registry.h"
#include "engine/render/gl_api.h"
#include "engine/render/graphics_support.h"
#include "engine/render/render_state.h"
#include "platform/base/file_read.h"

namespace ZYR {

namespace {

// Default settings shared by every image: the constructor, BuildFromPicture, CreateTexture and
// KeepPixels read them, and RebuildTexture overrides them briefly.
ImageSettings settings;

// Every image object, registered or not (main thread only).
std::unordered_set<cImage*>& AllImages() {
  // The constructor inserts and the destructor erases, so the set holds exactly the live images.
  // RebuildAllTextures and CountAll read it.
  static std::unordered_set<cImage*> all;
  return all;
}

// Files larger than this are not images anyone can load.
constexpr uint64_t kMaxFileSize = 512ull * 1024 * 1024;

bool ReadImageFile(const std::string& path, std::vector<uint8_t>& out) {
  // Anything but an Ok status, including a file above kMaxFileSize, counts as unreadable.
  return Platform::ReadWholeFile(path, kMaxFileSize, &out) == Platform::ReadStatus::Ok;
}

// Smallest power of two not below v: 100 gives 128, 128 stays 128, 0 and 1 give 1.
uint32_t RoundUpPow2(uint32_t v) {
  uint32_t p = 1;
  while (p < v) p <<= 1;
  return p;
}

std::string Lower(std::string s) {
  // The cast to unsigned char keeps bytes above 127 valid for std::tolower.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Extension(const std::string& file) {
  size_t dot = file.rfind('.');
  // Lowercased text after the last dot anywhere in the string: "pic.GIF" gives "gif", a name
  // without a dot gives "".
  return dot == std::string::npos ? std::string() : Lower(file.substr(dot + 1));
}

// Without a GL context there is no texture size limit to respect: nothing is uploaded.
bool AnySizeTextures() { return !gl::Ready() || GraphicsSupportAnySizeTextures(); }

// Forgets `texture` in the renderer's texture-unit cache before it is deleted: a unit that
// still records the name would skip binding a new texture that reuses it.
void ForgetTextureInCache() {
  if (!gl::Ready()) return;
  // All eight units are cleared whatever they hold, ending on unit 0.
  for (int unit = 7; unit >= 0; --unit) Renderer::BindTexture(0, unit);
}

GLint MinFilterFor(int mode, bool mipmaps, bool atCreation) {
  // Example: mode 0 with mipmaps gives NEAREST_MIPMAP_NEAREST at creation but
  // LINEAR_MIPMAP_NEAREST from SetMinFilter. Any nonzero mode with mipmaps gives
  // LINEAR_MIPMAP_LINEAR.
  if (!mipmaps) return mode == 0 ? GL_NEAREST : GL_LINEAR;
  // Creation and the later setter choose differently for mode 0, as the settings promise.
  if (mode == 0) return atCreation ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
  return GL_LINEAR_MIPMAP_LINEAR;
}

bool Inflate(const std::vector<uint8_t>& packed, uint32_t rawSize, std::vector<uint8_t>& out) {
  out.resize(rawSize);
  uLongf length = rawSize;
  // Succeeds only when zlib returns Z_OK and fills exactly rawSize bytes; otherwise out is left
  // empty.
  if (uncompress(out.data(), &length, packed.data(), uLong(packed.size())) != Z_OK || length != rawSize) {
    out.clear();
    return false;
  }
  return true;
}

bool Deflate(const uint8_t* data, uint32_t size, int level, std::vector<uint8_t>& out) {
  if (level == 0) {
    // A zlib stream of stored blocks, written directly: the same bytes deflate produces at
    // level 0, at the cost of one copy and a checksum.
    constexpr uint32_t kBlock = 65535;
    // Stored blocks hold at most 65535 bytes: 100000 bytes take two blocks and 2+10+100000+4 =
    // 100016 output bytes. Empty input still needs one empty final block, 11 bytes.
    const uint32_t blocks = size == 0 ? 1 : (size + kBlock - 1) / kBlock;
    out.resize(2 + size_t(blocks) * 5 + size + 4);
    uint8_t* p = out.data();
    *p++ = 0x78;
    *p++ = 0x01;
    uint32_t done = 0;
    for (uint32_t b = 0; b < blocks; ++b) {
      const uint32_t n = std::min(kBlock, size - done);
      *p++ = b + 1 == blocks ? 1 : 0;
      *p++ = uint8_t(n);
      *p++ = uint8_t(n >> 8);
      *p++ = uint8_t(~n);
      *p++ = uint8_t(~n >> 8);
      if (n) std::memcpy(p, data + done, n);
      p += n;
      done += n;
    }
    // The zlib trailer is the Adler-32 of the raw data, big-endian.
    const uLong check = adler32(adler32(0, nullptr, 0), data, size);
    *p++ = uint8_t(check >> 24);
    *p++ = uint8_t(check >> 16);
    *p++ = uint8_t(check >> 8);
    *p++ = uint8_t(check);
    return true;
  }
  // compressBound sizes the buffer for the worst case; it is trimmed to the real length
  // afterwards.
  uLongf length = compressBound(size);
  out.resize(length);
  if (compress2(out.data(), &length, data, size, level) != Z_OK) {
    out.clear();
    return false;
  }
  out.resize(length);
  out.shrink_to_fit();
  return true;
}

}  // namespace

ImageSettings& DefaultImageSettings() { return settings; }
void ResetImageSettings() { settings = ImageSettings{}; }

// ---- Construction and destruction ---------------------------------------------------------

cImage::cImage()
    : minFilter(settings.minFilter), magFilter(settings.magFilter), wrapU(settings.wrapU), wrapV(settings.wrapV) {
  // Filters and wraps start from the current defaults.
  AllImages().insert(this);
}

cImage::~cImage() {
  // Set first: from here RemoveUserFrom ignores removals, and children being deleted below skip
  // detaching from this parent.
  destroying = true;
  // Withdrawn from the compressor before any state is torn down, so queued work no longer refers
  // to this image.
  if (ImageCompressor* compressor = ImageCompressor::Existing()) compressor->Withdraw(this);
  // Removed only if the registry still maps the id to this object.
  if (id != 0 && Images().GetItem(id) == this) Images().RemoveItem(id);

  // Users drop their pointers; they may call Remove*User, which is ignored while destroying.
  for (auto* list : {&spriteUsers, &textUsers, &otherUsers}) {
    std::vector<cImageUser*> users;
    // Each list is emptied before the callbacks, so a callback cannot change the list being
    // walked.
    users.swap(*list);
    for (cImageUser* user : users) user->ImageDeleted(this);
  }

  if (parent) {
    // A sub-image detaches from a live parent. A root deletes its children, through the registry
    // when registered so their ids are freed.
    if (!parent->destroying) parent->DetachChild(this);
  } else {
    std::vector<cImage*> kids;
    kids.swap(children);
    for (cImage* child : kids) {
      if (child->id != 0 && Images().GetItem(child->id) == child) DeleteImageByID(child->id);
      else delete child;
    }
  }
  // Glyphs are never linked as children, so they are deleted here.
  DestroyGlyphs();
  DeleteTexture();
  DropPixelCopy();
  AllImages().erase(this);
}

void cImage::DetachChild(cImage* child) {
  children.erase(std::remove(children.begin(), children.end(), child), children.end());
}

void cImage::DestroyGlyphs() {
  // Each array is moved out before its glyphs are deleted, so the member is already null. Slots
  // for missing regions are null, and deleting null does nothing.
  for (auto* array : {&glyphs, &extGlyphs}) {
    if (!*array) continue;
    const int count = array == &glyphs ? kGlyphCount : kExtGlyphCount;
    std::unique_ptr<cImage*[]> owned = std::move(*array);
    for (int i = 0; i < count; ++i) delete owned[i];
  }
}

void cImage::DeleteTexture() {
  if (texture != 0 && gl::Ready()) {
    ForgetTextureInCache();
    GLuint name = texture;
    gl::DeleteTextures(1, &name);
  }
  // Reset even without a GL context, so a stale name is never reused.
  texture = 0;
  hasMipmaps = false;
}

void cImage::ReleaseTextureAndRegions() {
  DeleteTexture();
  regions.clear();
}

// ---- Loading ------------------------------------------------------------------------------

bool cImage::Load(const char* file, bool blackTransparent) {
  // With origin 1 the stored name is kept and the argument ignored; otherwise backslashes become
  // slashes.
  if (origin != 1) {
    std::string name = file ? file : "";
    std::replace(name.begin(), name.end(), '\\', '/');
    fileName.SetStr(name.c_str());
  }
  DeleteTexture();
  const std::string name = fileName.GetStr();
  if (!LoadAny(name, blackTransparent, false) && !LoadFile("/Missing.png", false, false)) return false;
  LoadRegions();
  return true;
}

bool cImage::LoadChosen(const std::string& fullPath) {
  origin = 1;
  fileName.SetStr("Chosen Image");
  DeleteTexture();
  // The path is used as given without lookup, and chosen images get no atlas regions.
  if (!LoadAny(fullPath, false, true) && !LoadFile("/Missing.png", false, false)) return false;
  regions.clear();
  return true;
}

// The GIF decoder takes files that are GIFs by content, and missing or unreadable files named
// ".gif"; everything else goes through the codec (which reports its own failures).
bool cImage::LoadAny(const std::string& file, bool blackTransparent, bool fullPath) {
  // Known content wins over the extension: "a.png" holding a GIF goes to LoadGIF, "a.gif" holding
  // a PNG goes to the codec. A missing ".gif" goes to LoadGIF, which looks it up again and warns.
  // Read bytes and paths are passed on so the file is read only once.
  std::string path;
  std::vector<uint8_t> bytes;
  bool found = fullPath ? true : Files::FindFileToRead(file.c_str(), &path);
  if (fullPath) path = file;
  bool isGif = Extension(file) == "gif";
  const bool read = found && ReadImageFile(path, bytes);
  if (read) {
    ImageDecode::Format f = ImageDecode::Sniff(bytes.data(), bytes.size());
    if (f != ImageDecode::Format::Unknown) isGif = f == ImageDecode::Format::GIF;
  }
  if (isGif) return LoadGIF(file, read ? &bytes : nullptr);
  return LoadFile(file, blackTransparent, fullPath, read ? &path : nullptr, read ? &bytes : nullptr);
}

bool cImage::LoadFile(const std::string& file, bool blackTransparent, bool fullPath, const std::string* knownPath,
                      std::vector<uint8_t>* knownBytes) {
  std::string path;
  ImageDecode::Picture picture;
  // The path comes from the caller, then a full path, then a lookup. When lookup fails, only the
  // ascii font names fall back to a built-in grid picture ("Ext" picks the extended one).
  if (knownPath) {
    path = *knownPath;
  } else if (fullPath) {
    path = file;
  } else if (!Files::FindFileToRead(file.c_str(), &path)) {
    if (file == "ascii.png" || file == "/ascii.png" || file == "asciiExt.png" || file == "/asciiExt.png") {
      BuiltinFonts::GridFontPicture(file.find("Ext") != std::string::npos, picture.width, picture.height, picture.rgba);
      picture.hasAlpha = true;
    } else {
      Error("Failed to load image: " + file);
      return false;
    }
  }
  if (picture.rgba.empty()) {
    std::vector<uint8_t> bytes;
    if (knownBytes) bytes.swap(*knownBytes);
    else if (!ReadImageFile(path, bytes)) bytes.clear();
    if (!ImageDecode::DecodeCodec(bytes.data(), bytes.size(), picture)) {
      Error("Failed to load image: " + path);
      return false;
    }
  }

  // Formats without alpha, and files whose alpha is zero everywhere (an unused fourth byte),
  // are opaque; black transparency replaces whatever alpha there was.
  const size_t count = size_t(picture.width) * picture.height;
  uint8_t* px = picture.rgba.data();
  bool opaque = !picture.hasAlpha;
  if (!opaque) {
    opaque = true;
    // opaque stays true only while every alpha byte is zero; a single nonzero alpha keeps the
    // decoded alpha.
    for (size_t i = 0; i < count && opaque; ++i) opaque = px[i * 4 + 3] == 0;
  }
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = px + i * 4;
    // Pure black becomes alpha 0 and everything else 255, whatever the decoded alpha was.
    if (blackTransparent) p[3] = (p[0] == 0 && p[1] == 0 && p[2] == 0) ? 0 : 255;
    else if (opaque) p[3] = 255;
  }
  return BuildFromPicture(picture.width, picture.height, px, true);
}

bool cImage::LoadGIF(const std::string& file, std::vector<uint8_t>* knownBytes) {
  std::string path;
  std::vector<uint8_t> bytes;
  if (knownBytes) {
    // Bytes come from the caller by swap; otherwise origin 1 reads the name as a path and other
    // images look it up. Failures here are warnings, not errors.
    bytes.swap(*knownBytes);
  } else if (!(origin == 1 ? (path = file, true) : Files::FindFileToRead(file.c_str(), &path)) ||
             !ReadImageFile(path, bytes)) {
    Warning("Failed to load gif image");
    return false;
  }
  ImageDecode::Picture picture;
  switch (ImageDecode::DecodeGIF(bytes.data(), bytes.size(), picture)) {
    case ImageDecode::GifResult::OpenFailed: Warning("Failed to load gif image"); return false;
    case ImageDecode::GifResult::NoImage: Warning("Failed to parse gif image"); return false;
    case ImageDecode::GifResult::Ok: break;
  }
  // Unlike LoadFile, this path goes through CreateFromPixels, which also detaches a sub-image from
  // its parent.
  return CreateFromPixels(picture.width, picture.height, picture.rgba.data());
}

bool cImage::CreateFromPixels(uint32_t w, uint32_t h, const uint8_t* rgba, bool replicateEdges) {
  // Null data and disallowed sizes are rejected before any state changes.
  if (!rgba || !ImageDecode::SizeAllowed(w, h)) return false;
  if (parent) {
    // The image becomes a parent of its own.
    if (!parent->destroying) parent->DetachChild(this);
    parent = nullptr;
    offsetX = offsetY = 0;
  }
  DeleteTexture();
  return BuildFromPicture(w, h, rgba, replicateEdges);
}

bool cImage::BuildFromPicture(uint32_t w, uint32_t h, const uint8_t* rgba, bool replicateEdges) {
  width = w;
  height = h;
  // Padding to powers of two happens for mipmaps or when the GPU needs it. A 100x60 picture
  // becomes 128x64 with offX 14 and offY 2, so uMin is 0.109375, uMax 0.890625, vMin 0.03125 and
  // vMax 0.96875; the picture sits centred.
  padded = settings.generateMipmaps || !AnySizeTextures();
  textureWidth = padded ? RoundUpPow2(w) : w;
  textureHeight = padded ? RoundUpPow2(h) : h;
  const uint32_t offX = (textureWidth - w) / 2, offY = (textureHeight - h) / 2;
  uMin = float(offX) / float(textureWidth);
  vMin = float(offY) / float(textureHeight);
  uMax = uMin + float(w) / float(textureWidth);
  vMax = vMin + float(h) / float(textureHeight);

  // Unpadded, the picture is the texture buffer as it stands.
  const size_t tw = textureWidth, th = textureHeight;
  std::vector<uint8_t> padding;
  const uint8_t* full = rgba;
  if (tw != w || th != h) {
    // The border starts as transparent black.
    padding.assign(tw * th * 4, 0);
    for (uint32_t y = 0; y < h; ++y)
      std::memcpy(&padding[((offY + y) * tw + offX) * 4], rgba + size_t(y) * w * 4, size_t(w) * 4);
    // Copying edge pixels outward lets filtering and mipmaps near the edge blend with edge colours
    // instead of the zero border.
    if (replicateEdges) {
      // Columns first (picture rows only), then whole rows, so corners take the corner pixels.
      for (uint32_t y = offY; y < offY + h; ++y) {
        uint8_t* row = &padding[y * tw * 4];
        for (uint32_t x = 0; x < offX; ++x) std::memcpy(row + x * 4, row + offX * 4, 4);
        for (uint32_t x = offX + w; x < tw; ++x) std::memcpy(row + x * 4, row + (offX + w - 1) * 4, 4);
      }
      for (uint32_t y = 0; y < offY; ++y) std::memcpy(&padding[y * tw * 4], &padding[offY * tw * 4], tw * 4);
      for (uint32_t y = offY + h; y < th; ++y)
        std::memcpy(&padding[y * tw * 4], &padding[(offY + h - 1) * tw * 4], tw * 4);
    }
    full = padding.data();
  }
  // The mask needs width, height and textureWidth set above. The kept copy and the texture both
  // hold the full padded buffer.
  BuildAlphaMask(full, offX, offY);
  KeepPixels(full, uint32_t(tw * th * 4));
  CreateTexture(full);
  return true;
}

void cImage::BuildAlphaMask(const uint8_t* full, uint32_t offX, uint32_t offY) {
  // One bit per picture pixel, row-major and low bit first: in a 10-wide image, pixel (3,1) is bit
  // 13, byte 1 bit 5. Only alpha above 128 sets a bit.
  alphaMask.assign((size_t(width) * height + 7) / 8, 0);
  size_t bit = 0;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = &full[((size_t(offY) + y) * textureWidth + offX) * 4];
    for (uint32_t x = 0; x < width; ++x, ++bit)
      if (row[x * 4 + 3] > 128) alphaMask[bit / 8] |= uint8_t(1u << (bit % 8));
  }
}

void cImage::CreateTexture(const uint8_t* full) {
  // Without GL, texture stays 0 and the filter and wrap fields keep their values.
  if (!gl::Ready()) return;
  GLuint name = 0;
  gl::GenTextures(1, &name);
  texture = name;
  Renderer::BindTexture(texture, 0);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  hasMipmaps = settings.generateMipmaps;
  if (hasMipmaps) {
    gl::Build2DMipmaps(GL_TEXTURE_2D, GL_RGBA, GLint(textureWidth), GLint(textureHeight), GL_RGBA, GL_UNSIGNED_BYTE, full);
  } else {
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(textureWidth), GLsizei(textureHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE, full);
  }
  // The image takes the current defaults as its own, which is what RebuildTexture's temporary
  // override depends on.
  minFilter = settings.minFilter;
  magFilter = settings.magFilter;
  wrapU = settings.wrapU;
  wrapV = settings.wrapV;
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapU ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapV ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter == 0 ? GL_NEAREST : GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilterFor(minFilter, hasMipmaps, true));
}

bool cImage::RebuildTexture() {
  // Only roots own a texture. A rebuild needs the kept pixel copy, and the lock is held only while
  // inflating it.
  if (parent) return false;
  std::vector<uint8_t> full;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (packedPixels.empty() || !Inflate(packedPixels, packedRawSize, full)) return false;
  }
  // A copy whose size no longer matches the texture size is not uploaded.
  if (full.size() != size_t(textureWidth) * textureHeight * 4) return false;
  const bool mipmaps = hasMipmaps;
  const ImageSettings saved = settings;
  DeleteTexture();
  // Rebuild with this image's own settings rather than today's defaults.
  settings.generateMipmaps = mipmaps;
  settings.minFilter = minFilter;
  settings.magFilter = magFilter;
  settings.wrapU = wrapU;
  settings.wrapV = wrapV;
  CreateTexture(full.data());
  // The shared defaults are restored whatever CreateTexture did.
  settings = saved;
  return texture != 0;
}

int cImage::RebuildAllTextures() {
  int count = 0;
  for (cImage* image : AllImages())
    if (!image->parent && image->RebuildTexture()) ++count;
  return count;
}

size_t cImage::CountAll() { return AllImages().size(); }

// ---- Atlas regions ------------------------------------------------------------------------

const ImageRegion* cImage::FindRegion(const char* name) const {
  // Searched from the back, so a later region with a duplicate name wins.
  for (auto it = regions.rbegin(); it != regions.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

// Region coordinates are scaled by loadScale, rounded down and kept inside the picture; a
// region left with no area is not added.
void cImage::AddRegionScaled(const char* name, double x, double y, double w, double h) {
  // Coordinates are scaled by loadScale and floored: x 10.3 at scale 2 gives 20. Values beyond int
  // range are pinned to a quarter of int64's range, so the sums below cannot overflow.
  auto scaled = [&](double v) {
    double s = std::floor(v * double(loadScale));
    return s < -2147483648.0 ? INT64_MIN / 4 : s > 2147483647.0 ? INT64_MAX / 4 : int64_t(s);
  };
  int64_t rx = std::max<int64_t>(0, scaled(x)), ry = std::max<int64_t>(0, scaled(y));
  int64_t rw = scaled(w), rh = scaled(h);
  rx = std::min<int64_t>(rx, width);
  ry = std::min<int64_t>(ry, height);
  // Regions are clipped to the picture: x 90 and w 20 in a 100-wide image gives w 10. A start
  // clamped to the edge leaves no width and the region is dropped.
  if (rx + rw > int64_t(width)) rw = int64_t(width) - rx;
  if (ry + rh > int64_t(height)) rh = int64_t(height) - ry;
  if (rw <= 0 || rh <= 0) return;
  regions.push_back(ImageRegion{name, int(rx), int(ry), int(rw), int(rh)});
}

void cImage::LoadRegions() {
  regions.clear();
  const std::string name = fileName.GetStr();
  const size_t dot = name.rfind('.');
  std::string path;
  std::vector<uint8_t> bytes;
  if (dot != std::string::npos) {
    // The table is "<name without extension> subimages.txt", with one "name:x:y:w:h" per line.
    const std::string table = name.substr(0, dot) + " subimages.txt";
    if (Files::FindFileToRead(table.c_str(), &path) && ReadImageFile(path, bytes)) {
      size_t start = 0;
      while (start < bytes.size()) {
        size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n') ++end;
        std::string line(bytes.begin() + long(start), bytes.begin() + long(end));
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Lines without exactly four colons are skipped, and a trailing CR is removed first.
        // strtoll turns non-numeric fields into 0.
        if (std::count(line.begin(), line.end(), ':') != 4) continue;
        size_t c1 = line.find(':'), c2 = line.find(':', c1 + 1), c3 = line.find(':', c2 + 1), c4 = line.find(':', c3 + 1);
        auto number = [&](size_t from, size_t to) {
          return double(std::strtoll(line.substr(from, to - from).c_str(), nullptr, 10));
        };
        AddRegionScaled(line.substr(0, c1).c_str(), number(c1 + 1, c2), number(c2 + 1, c3), number(c3 + 1, c4),
                        number(c4 + 1, line.size()));
      }
      // A readable table, even an empty one, means the built-in font regions are not consulted.
      return;
    }
  }
  if (const BuiltinFonts::Region* table = BuiltinFonts::ProportionalRegions(name.c_str())) {
    // Built-in proportional fonts give 95 regions named "32" to "126".
    for (int i = 0; i < 95; ++i)
      AddRegionScaled(std::to_string(32 + i).c_str(), table[i].x, table[i].y, table[i].width, table[i].height);
  }
}

bool cImage::CutRegion(cImage* from, const char* name, bool silent) {
  // Only roots can be cut from, so offsets always refer to a root's picture.
  if (from->parent) {
    if (!silent) Error("Error loading sub image - Cannot load sub images from other sub images ");
    return false;
  }
  const ImageRegion* region = from->FindRegion(name);
  if (!region) {
    if (!silent) Error(std::string("Error loading sub image - Parent image does not contain sub image ") + name);
    return false;
  }
  const float tw = float(from->textureWidth), th = float(from->textureHeight);
  // Region pixels map into the parent's texture: with parent uMin 0.109375 and texture width 128,
  // x 16 and w 32 give uMin 0.234375 and uMax 0.484375.
  uMin = from->uMin + float(region->x) / tw;
  vMin = from->vMin + float(region->y) / th;
  uMax = from->uMin + float(region->x + region->width) / tw;
  vMax = from->vMin + float(region->y + region->height) / th;
  // The sub-image reports the region as its own texture size and shares the parent's texture
  // through GetRoot.
  width = textureWidth = uint32_t(region->width);
  height = textureHeight = uint32_t(region->height);
  offsetX = region->x;
  offsetY = region->y;
  fileName.SetStr(region->name.c_str());
  parent = from;
  // Glyphs set noChildLink and are owned by the glyph arrays instead of children.
  if (!noChildLink) from->children.push_back(this);
  return true;
}

cImage* const* cImage::GetGlyphs() {
  // Built once, on the first call with regions present, from regions named "32" upward. Slots
  // whose region is missing stay null, and without regions the result is null.
  if (!glyphs && HasRegions()) {
    glyphs.reset(new cImage*[kGlyphCount]());
    for (int i = 0; i < kGlyphCount; ++i) {
      auto glyph = std::make_unique<cImage>();
      glyph->noChildLink = true;
      if (glyph->CutRegion(this, std::to_string(32 + i).c_str(), true)) glyphs[i] = glyph.release();
    }
  }
  return glyphs.get();
}

cImage* const* cImage::GetExtGlyphs() {
  // Same as GetGlyphs, with names starting at "128".
  if (!extGlyphs && HasRegions()) {
    extGlyphs.reset(new cImage*[kExtGlyphCount]());
    for (int i = 0; i < kExtGlyphCount; ++i) {
      auto glyph = std::make_unique<cImage>();
      glyph->noChildLink = true;
      if (glyph->CutRegion(this, std::to_string(128 + i).c_str(), true)) extGlyphs[i] = glyph.release();
    }
  }
  return extGlyphs.get();
}

// ---- Texture settings ---------------------------------------------------------------------

unsigned cImage::GetTextureID() const { return GetRoot()->texture; }
uint32_t cImage::GetTextureWidth() const { return GetRoot()->textureWidth; }
uint32_t cImage::GetTextureHeight() const { return GetRoot()->textureHeight; }

// Sub-images bind their root's texture.
void cImage::Bind(int unit) const { Renderer::BindTexture(GetTextureID(), unit, GetRoot()->isCubeMap); }

void cImage::SetMinFilter(int mode) {
  // The mode is always stored; it reaches GL only when a texture exists. Binding leaves this
  // texture on unit 0.
  minFilter = mode;
  if (!texture || !gl::Ready()) return;
  Renderer::BindTexture(texture, 0);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilterFor(mode, hasMipmaps, false));
}

void cImage::SetMagFilter(int mode) {
  magFilter = mode;
  if (!texture || !gl::Ready()) return;
  Renderer::BindTexture(texture, 0);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode == 0 ? GL_NEAREST : GL_LINEAR);
}

void cImage::SetWrapU(int mode) {
  wrapU = mode;
  if (!texture || !gl::Ready()) return;
  Renderer::BindTexture(texture, 0);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

void cImage::SetWrapV(int mode) {
  wrapV = mode;
  if (!texture || !gl::Ready()) return;
  Renderer::BindTexture(texture, 0);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

// ---- Pixels -------------------------------------------------------------------------------

int cImage::GetAlphaBit(int x, int y) const {
  const cImage* root = GetRoot();
  // 255 means there is no mask at all, as after MakeEmpty. Otherwise the result is 0 or 1, read
  // from the root's mask with this image's offsets added.
  if (root->alphaMask.empty()) return 255;
  // Outside this image's own rectangle there is no pixel to answer for.
  if (x < 0 || y < 0 || uint32_t(x) >= width || uint32_t(y) >= height) return 0;
  const int64_t rx = int64_t(x) + offsetX, ry = int64_t(y) + offsetY;
  if (rx >= int64_t(root->width) || ry >= int64_t(root->height)) return 0;
  const size_t bit = size_t(ry) * root->width + size_t(rx);
  return (root->alphaMask[bit / 8] >> (bit % 8)) & 1;
}

bool cImage::GetTexturePixels(std::vector<uint8_t>& out) const {
  const cImage* root = GetRoot();
  {
    std::lock_guard<std::mutex> guard(root->lock);
    // The kept copy is preferred; the texture is read back from GL only when there is none. Either
    // way the result is the full padded texture buffer.
    if (!root->packedPixels.empty()) return Inflate(root->packedPixels, root->packedRawSize, out);
  }
  if (!root->texture || !gl::Ready()) return false;
  out.assign(size_t(root->textureWidth) * root->textureHeight * 4, 0);
  Renderer::BindTexture(root->texture, 0);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return true;
}

bool cImage::GetPixels(std::vector<uint8_t>& out) const {
  std::vector<uint8_t> full;
  if (!GetTexturePixels(full)) return false;
  const cImage* root = GetRoot();
  const size_t tw = root->textureWidth;
  // floor(uMin*textureWidth) recovers the padding offset, 14 for the 128-wide example, and the
  // sub-image offset is added to it.
  const size_t startX = size_t(std::floor(root->uMin * float(root->textureWidth))) + size_t(offsetX);
  const size_t startY = size_t(std::floor(root->vMin * float(root->textureHeight))) + size_t(offsetY);
  if (startX + width > tw || startY + height > root->textureHeight) return false;
  out.resize(size_t(width) * height * 4);
  for (uint32_t y = 0; y < height; ++y)
    std::memcpy(&out[size_t(y) * width * 4], &full[((startY + y) * tw + startX) * 4], size_t(width) * 4);
  return true;
}

void cImage::MakeEmpty(uint32_t w, uint32_t h) {
  // Leaves an image with no texture, pixel copy or mask: GetPixels fails and GetAlphaBit answers
  // 255.
  DeleteTexture();
  DropPixelCopy();
  if (parent && !parent->destroying) parent->DetachChild(this);
  parent = nullptr;
  width = w;
  height = h;
  textureWidth = textureHeight = 0;
  uMin = vMin = 0;
  uMax = vMax = 1;
  offsetX = offsetY = 0;
  alphaMask.clear();
  padded = false;
}

bool cImage::PutPixels(const std::vector<uint8_t>& picture) {
  if (picture.size() != size_t(width) * height * 4) return false;
  std::vector<uint8_t> full;
  // Pixels can be replaced only when existing texture pixels can be fetched.
  if (!GetTexturePixels(full)) return false;
  cImage* root = GetRoot();
  const size_t tw = root->textureWidth;
  const size_t offX = size_t(std::floor(root->uMin * float(root->textureWidth)));
  const size_t offY = size_t(std::floor(root->vMin * float(root->textureHeight)));
  const size_t startX = offX + size_t(offsetX), startY = offY + size_t(offsetY);
  if (startX + width > tw || startY + height > root->textureHeight) return false;
  for (uint32_t y = 0; y < height; ++y)
    std::memcpy(&full[((startY + y) * tw + startX) * 4], &picture[size_t(y) * width * 4], size_t(width) * 4);
  // The mask follows the pixels, so hit tests and outlines match what is drawn.
  root->BuildAlphaMask(full.data(), uint32_t(offX), uint32_t(offY));
  root->KeepPixels(full.data(), uint32_t(full.size()));
  if (root->texture && gl::Ready()) {
    Renderer::BindTexture(root->texture, 0);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With mipmaps the whole texture and its levels are rebuilt; otherwise only this image's
    // rectangle is uploaded.
    if (root->hasMipmaps) {
      gl::Build2DMipmaps(GL_TEXTURE_2D, GL_RGBA, GLint(root->textureWidth), GLint(root->textureHeight), GL_RGBA,
                        GL_UNSIGNED_BYTE, full.data());
    } else {
      gl::TexSubImage2D(GL_TEXTURE_2D, 0, GLint(startX), GLint(startY), GLsizei(width), GLsizei(height), GL_RGBA,
                      GL_UNSIGNED_BYTE, picture.data());
    }
  }
  return true;
}

void cImage::DropPixelCopy() {
  // Withdrawn from the compressor before taking the lock. packingDone is set because there is
  // nothing left to pack.
  if (ImageCompressor* compressor = ImageCompressor::Existing()) compressor->Withdraw(this);
  std::lock_guard<std::mutex> guard(lock);
  packedPixels.clear();
  packedPixels.shrink_to_fit();
  packedRawSize = 0;
  packingDone = true;
}

void cImage::KeepPixels(const uint8_t* rgba, uint32_t size) {
  DropPixelCopy();
  // Only a stored, level-0 copy is made here, and packingDone stays false until Recompress runs.
  if (!settings.keepPixels) return;
  bool stored;
  {
    std::lock_guard<std::mutex> guard(lock);
    stored = Deflate(rgba, size, 0, packedPixels);
    packedRawSize = stored ? size : 0;
    packingDone = !stored;
  }
  // The image is queued with the compressor only when a copy exists.
  if (stored) ImageCompressor::Get().Enqueue(this);
}

bool cImage::HasPixelCopy() const {
  std::lock_guard<std::mutex> guard(lock);
  return !packedPixels.empty();
}

uint32_t cImage::PackedSize() const {
  std::lock_guard<std::mutex> guard(lock);
  return uint32_t(packedPixels.size());
}

void cImage::Recompress() {
  std::lock_guard<std::mutex> guard(lock);
  std::vector<uint8_t> raw, packed;
  // Level-2 compression replaces the stored copy only when both steps succeed; otherwise the
  // stored copy stays. Either way packing counts as done.
  if (!packedPixels.empty() && Inflate(packedPixels, packedRawSize, raw) &&
      Deflate(raw.data(), uint32_t(raw.size()), 2, packed))
    packedPixels.swap(packed);
  packingDone = true;
}

// ---- Users --------------------------------------------------------------------------------

void cImage::AddUserTo(std::vector<cImageUser*>& list, cImageUser* user) {
  // Null users and duplicates are ignored.
  if (user && std::find(list.begin(), list.end(), user) == list.end()) list.push_back(user);
}

void cImage::RemoveUserFrom(std::vector<cImageUser*>& list, cImageUser* user) {
  // While destroying, the lists have already been swapped out and the users notified.
  if (destroying) return;
  list.erase(std::remove(list.begin(), list.end(), user), list.end());
}

void cImage::AddSpriteUser(cImageUser* user) { AddUserTo(spriteUsers, user); }
void cImage::RemoveSpriteUser(cImageUser* user) { RemoveUserFrom(spriteUsers, user); }
void cImage::AddTextUser(cImageUser* user) { AddUserTo(textUsers, user); }
void cImage::RemoveTextUser(cImageUser* user) { RemoveUserFrom(textUsers, user); }
void cImage::AddUser(cImageUser* user) { AddUserTo(otherUsers, user); }
void cImage::RemoveUser(cImageUser* user) { RemoveUserFrom(otherUsers, user); }

// ---- Registry -----------------------------------------------------------------------------

cIDRegistry<cImage>& Images() {
  static cIDRegistry<cImage> registry(512);
  return registry;
}

void DeleteImageByID(int id) {
  // The destructor removes the image from the registry.
  if (cImage* image = Images().GetItem(id)) delete image;
}

void DeleteAllRegisteredImages() {
  // Sub-images first, so that no parent reaches into a child that is already gone.
  Images().DeleteAll(std::default_delete<cImage>(), [](const cImage* image) { return image->IsSubImage(); });
}

void ResetImages() {
  // Images are deleted before the defaults are reset.
  DeleteAllRegisteredImages();
  ResetImageSettings();
}

}  // namespace ZYR
