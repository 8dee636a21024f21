// The camera capture view and its V4L2 backend.
#include "engine/camera/image_capture.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "engine/core/report.h"
#include "engine/image/image.h"
#include "engine/image/image_registry.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/display_state.h"
#include "engine/render/gl_api.h"
#include "engine/render/graphics_support.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"
#include "engine/text/text.h"
#include "platform/window.h"

namespace ZYR {
namespace {

using Platform::CameraStatus;

// ---- V4L2 backend ---------------------------------------------------------------------------

// A node that exists but could not be opened is probably a camera behind permissions or one
// that is in use: it counts as a device, as a listed but unusable one would.
bool OpenErrorMeansPresent(int error) { return error != 0 && error != ENOENT && error != ENODEV && error != ENXIO; }

class V4L2Backend final : public CameraBackend {
 public:
  explicit V4L2Backend(const char* folder) : folder(folder ? folder : "/dev") {}

  CameraStatus CountDevices(int* count) override {
    *count = 0;
    std::vector<Platform::CameraNode> nodes;
    const CameraStatus status = Platform::ListVideoNodes(&nodes, folder.c_str());
    if (status != CameraStatus::Ok) return status;
    for (const Platform::CameraNode& node : nodes)
      if (node.capture || OpenErrorMeansPresent(node.openError)) ++*count;
    return CameraStatus::Ok;
  }

  CameraStatus Open() override {
    std::vector<Platform::CameraNode> nodes;
    const CameraStatus status = Platform::ListVideoNodes(&nodes, folder.c_str());
    if (status != CameraStatus::Ok) return status;
    bool busy = false, unopenable = false;
    for (const Platform::CameraNode& node : nodes) {
      if (node.openError != 0) {
        if (node.openError == EBUSY) busy = true;
        else if (OpenErrorMeansPresent(node.openError)) unopenable = true;
        continue;
      }
      // The first capture node is the device; its own failures are the answer.
      if (node.capture) return node.streaming ? device.Open(node.path) : CameraStatus::NotCapture;
    }
    if (busy) return CameraStatus::Busy;
    if (unopenable) return CameraStatus::NoUsableDevice;
    return CameraStatus::NoDevice;
  }

  CameraStatus ReadFrame(std::vector<uint8_t>* rgb, int* width, int* height) override {
    return device.ReadFrame(rgb, width, height);
  }

  void Close() override { device.Close(); }

 private:
  std::string folder;
  Platform::CaptureDevice device;
};

// ---- View state -----------------------------------------------------------------------------

constexpr int kStripHeight = 48;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 28;
constexpr int kButtonRise = 38;  // from the window's bottom edge to the buttons' top
constexpr int kButtonGap = 10;   // from the centre to each button
constexpr float kLabelPixels = 16.0f;

const char* OpenFailureText(CameraStatus status) {
  switch (status) {
    case CameraStatus::DirectoryUnreadable: return "Failed to get camera stream - Couldn't create system enumerator";
    case CameraStatus::DirectoryReadFailed: return "Failed to get camera stream - Couldn't create class enumerator";
    case CameraStatus::NoDevice: return "Failed to get camera stream - No video capture device was detected.";
    case CameraStatus::NoUsableDevice:
    case CameraStatus::NotCapture: return "Failed to get camera stream - No suitable video capture device found";
    case CameraStatus::Busy: return "Failed to get camera stream - The device may already be in use";
    case CameraStatus::OpenFailed: return "Failed to get camera stream - Couldn't bind moniker to filter object";
    case CameraStatus::FormatFailed: return "Failed to get camera stream - Failed to connect sample grabber";
    case CameraStatus::BuffersFailed: return "Failed to get camera stream - Failed to set capture filter graph";
    default: return "Failed to get camera stream - Couldn't run the graph";
  }
}

class CaptureState final : public cImageUser {
 public:
  CameraBackend& Backend() {
    if (!backend) backend = MakeV4L2CameraBackend("/dev");
    return *backend;
  }

  void SetBackend(std::unique_ptr<CameraBackend> b) {
    CloseView();
    backend = std::move(b);
  }

  // The captured image is being destroyed by someone else: its ID may be reused from now on.
  void ImageDeleted(cImage* image) override {
    if (image != watched) return;
    watched = nullptr;
    capturedId = 0;
  }

  // Deletes the captured image when the application never claimed it.
  void DiscardUnclaimed() {
    cImage* image = watched;
    watched = nullptr;
    capturedId = 0;
    if (!image) return;
    image->RemoveUser(this);
    if (Images().GetItem(image->GetID()) == image) DeleteImageByID(image->GetID());
    else delete image;
  }

  int Claim() {
    if (capturing) return 0;
    const int id = capturedId;
    if (watched) watched->RemoveUser(this);
    watched = nullptr;
    capturedId = 0;
    return id;
  }

  void CloseView() {
    if (backend) backend->Close();
    capturing = false;
    pendingAction = kCaptureActionNone;
    frame.clear();
    frame.shrink_to_fit();
    frameWidth = frameHeight = 0;
    captureLabel.reset();
    cancelLabel.reset();
    DeletePreviewTexture();
  }

  // Forgets everything without deleting the captured image (the image registry goes on its own).
  void Reset() {
    CloseView();
    if (watched) watched->RemoveUser(this);
    watched = nullptr;
    capturedId = 0;
  }

  void TakeFrame() {
    int w = 0, h = 0;
    if (Backend().ReadFrame(&incoming, &w, &h) != CameraStatus::Ok) return;
    if (w <= 0 || h <= 0 || incoming.size() < size_t(w) * size_t(h) * 3) return;
    frame.swap(incoming);
    frameWidth = w;
    frameHeight = h;
    frameChanged = true;
  }

  void Capture();
  void Draw();
  void DeletePreviewTexture() {
    if (texture != 0 && gl::Ready()) {
      // A unit that still records the name would skip binding a new texture that reuses it.
      for (int unit = 7; unit >= 0; --unit) Renderer::BindTexture(0, unit);
      GLuint name = texture;
      gl::DeleteTextures(1, &name);
    }
    texture = 0;
    textureWidth = textureHeight = 0;
  }

  bool capturing = false;
  int pendingAction = kCaptureActionNone;
  int capturedId = 0;
  std::vector<uint8_t> frame;
  int frameWidth = 0, frameHeight = 0;

 private:
  void UploadFrame();
  void DrawLabel(std::unique_ptr<cText>& label, const char* text, const CaptureRect& r);

  std::unique_ptr<CameraBackend> backend;
  cImage* watched = nullptr;
  std::vector<uint8_t> incoming;
  bool frameChanged = false;
  unsigned texture = 0;
  int textureWidth = 0, textureHeight = 0;
  std::unique_ptr<cText> captureLabel, cancelLabel;
};

// Never destroyed: images and texts it refers to may outlive static destruction order.
CaptureState& State() {
  static CaptureState* state = new CaptureState;
  return *state;
}

void CaptureState::Capture() {
  if (!capturing) return;
  // Before the first frame has arrived there is nothing to take: the view stays open rather
  // than handing over a picture the camera never delivered.
  if (frame.empty()) return;
  DiscardUnclaimed();
  const int id = int(Images().GetFreeID());
  if (id == 0) {
    // Closed first: in the error mode that stops the program the report does not return.
    CloseView();
    Error("Failed to capture image - no free image IDs found");
    return;
  }
  // The frame's own size is used: it is exactly what the buffer holds.
  const size_t pixels = size_t(frameWidth) * size_t(frameHeight);
  std::vector<uint8_t> rgba(pixels * 4);
  for (size_t i = 0; i < pixels; ++i) {
    rgba[i * 4] = frame[i * 3];
    rgba[i * 4 + 1] = frame[i * 3 + 1];
    rgba[i * 4 + 2] = frame[i * 3 + 2];
    rgba[i * 4 + 3] = 255;
  }
  auto image = std::make_unique<cImage>();
  image->SetID(id);
  if (image->CreateFromPixels(uint32_t(frameWidth), uint32_t(frameHeight), rgba.data(), false)) {
    Images().AddItem(image.get(), id);
    watched = image.release();
    watched->AddUser(this);
    capturedId = id;
  } else {
    image->SetID(0);
  }
  CloseView();
}

// ---- Drawing --------------------------------------------------------------------------------

// The main window's drawable size in pixels (what GL draws into and what pointer positions are
// given in, also on high-DPI screens), or the device size without a window.
void WindowPixels(int* width, int* height) {
  *width = *height = 0;
  if (Platform::HasMainWindow()) Platform::DrawableSize(width, height);
  if (*width <= 0 || *height <= 0) {
    *width = Display().deviceWidth;
    *height = Display().deviceHeight;
  }
}

uint32_t RoundUpPow2(uint32_t v) {
  uint32_t p = 1;
  while (p < v) p <<= 1;
  return p;
}

struct Vertex {
  float x, y;
};

void CaptureState::UploadFrame() {
  if (frame.empty()) return;
  const bool anySize = GraphicsSupportAnySizeTextures();
  const int wantW = anySize ? frameWidth : int(RoundUpPow2(uint32_t(frameWidth)));
  const int wantH = anySize ? frameHeight : int(RoundUpPow2(uint32_t(frameHeight)));
  if (texture == 0 || wantW != textureWidth || wantH != textureHeight) {
    DeletePreviewTexture();
    GLuint name = 0;
    gl::GenTextures(1, &name);
    texture = name;
    textureWidth = wantW;
    textureHeight = wantH;
    Renderer::BindTexture(texture, 0);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, wantW, wantH, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    frameChanged = true;
  }
  if (!frameChanged) return;
  Renderer::BindTexture(texture, 0);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frameWidth, frameHeight, GL_RGB, GL_UNSIGNED_BYTE, frame.data());
  frameChanged = false;
}

// Window pixels to virtual units, over the whole window (borders included): the 2D projection
// covers the full drawable, so the view can use every pixel of it.
struct PixelMapping {
  float scaleX = 1, scaleY = 1;
  float X(float px) const { return DeviceToVirtualX(px * scaleX); }
  float Y(float py) const { return DeviceToVirtualY(py * scaleY); }
};

// One quad; corners top-left, bottom-left, top-right, bottom-right as a triangle strip.
void DrawQuad(const PixelMapping& m, float x0, float y0, float x1, float y1, const uint8_t rgba[4],
              const float* uv = nullptr) {
  cShader* shader = GetBuiltInShader(uv ? BuiltInShader::Textured2D : BuiltInShader::Color2D);
  if (!shader) return;
  const float vx0 = m.X(x0), vx1 = m.X(x1), vy0 = m.Y(y0), vy1 = m.Y(y1);
  const float z = 0.5f;
  const float position[12] = {vx0, vy0, z, vx0, vy1, z, vx1, vy0, z, vx1, vy1, z};
  uint8_t colour[16];
  for (int i = 0; i < 4; ++i) std::copy(rgba, rgba + 4, colour + i * 4);
  Renderer::BindVertexBuffer(0);
  Renderer::SetCullMode(1);
  Renderer::SetBlendMode(0);
  Renderer::SetDepthTest(false);
  shader->Use();
  shader->SetAttribFloat(shader->GetAttribLocation("position"), 3, 0, position);
  shader->SetAttribBytes(shader->GetAttribLocation("color"), 4, 0, true, colour);
  if (uv) shader->SetAttribFloat(shader->GetAttribLocation("uv"), 2, 0, uv);
  shader->DrawPrimitives(1, 0, 4);
}

void CaptureState::DrawLabel(std::unique_ptr<cText>& label, const char* text, const CaptureRect& r) {
  const DisplayState& d = Display();
  if (d.viewHeight <= 0) return;
  if (!label) {
    label = std::make_unique<cText>(16);
    label->SetString(text);
    label->SetColor(0, 0, 0, 255);
    label->SetAlignment(1);
    label->SetFixedToScreen(true);
  }
  int winW = 0, winH = 0;
  WindowPixels(&winW, &winH);
  const float scaleY = winH > 0 ? float(d.deviceHeight) / float(winH) : 1.0f;
  const float scaleX = winW > 0 ? float(d.deviceWidth) / float(winW) : 1.0f;
  const float size = kLabelPixels * scaleY * float(d.virtualHeight) / d.viewHeight;
  label->SetSize(size);
  const float centreX = DeviceToVirtualX((float(r.x) + float(r.width) / 2) * scaleX);
  const float centreY = DeviceToVirtualY((float(r.y) + float(r.height) / 2) * scaleY);
  label->SetPosition(centreX, centreY - size / 2);
  // The label's own draw restores the display's clip afterwards; the view draws unclipped.
  Renderer::SetClip(0, 0, 0, 0);
  Renderer::SetDepthTest(false);
  label->Draw();
}

void CaptureState::Draw() {
  if (!capturing || !gl::Ready()) return;
  const DisplayState& d = Display();
  int winW = 0, winH = 0;
  WindowPixels(&winW, &winH);
  if (winW <= 0 || winH <= 0 || d.deviceWidth <= 0 || d.deviceHeight <= 0) return;
  PixelMapping m;
  m.scaleX = float(d.deviceWidth) / float(winW);
  m.scaleY = float(d.deviceHeight) / float(winH);
  const CaptureViewLayout layout = ComputeCaptureViewLayout(winW, winH);

  Renderer::SetClip(0, 0, 0, 0);
  Renderer::SetDepthTest(false);
  gl::ClearColor(0, 0, 0, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT);

  // The picture, as large as fits in the preview area with its own proportions.
  UploadFrame();
  const CaptureRect& p = layout.preview;
  if (texture != 0 && frameWidth > 0 && frameHeight > 0 && p.width > 0 && p.height > 0) {
    const float scale = std::min(float(p.width) / float(frameWidth), float(p.height) / float(frameHeight));
    const float w = float(frameWidth) * scale, h = float(frameHeight) * scale;
    const float x0 = float(p.x) + (float(p.width) - w) / 2, y0 = float(p.y) + (float(p.height) - h) / 2;
    const float u1 = float(frameWidth) / float(textureWidth), v1 = float(frameHeight) / float(textureHeight);
    const float uv[8] = {0, 0, 0, v1, u1, 0, u1, v1};
    const uint8_t white[4] = {255, 255, 255, 255};
    Renderer::BindTexture(texture, 0);
    DrawQuad(m, x0, y0, x0 + w, y0 + h, white, uv);
  }

  // The strip and the two buttons: a dark frame around a light face, black labels.
  const uint8_t strip[4] = {48, 48, 48, 255};
  DrawQuad(m, 0, float(winH - kStripHeight), float(winW), float(winH), strip);
  const uint8_t edge[4] = {112, 112, 112, 255};
  const uint8_t face[4] = {224, 224, 224, 255};
  for (const CaptureRect* r : {&layout.capture, &layout.cancel}) {
    DrawQuad(m, float(r->x), float(r->y), float(r->x + r->width), float(r->y + r->height), edge);
    DrawQuad(m, float(r->x + 1), float(r->y + 1), float(r->x + r->width - 1), float(r->y + r->height - 1), face);
  }
  DrawLabel(captureLabel, "Capture", layout.capture);
  DrawLabel(cancelLabel, "Cancel", layout.cancel);

  Renderer::SetDepthTest(true);
  ApplyClip();
}

}  // namespace

// ---- Interface ------------------------------------------------------------------------------

void SetCameraBackend(std::unique_ptr<CameraBackend> backend) { State().SetBackend(std::move(backend)); }

std::unique_ptr<CameraBackend> MakeV4L2CameraBackend(const char* folder) {
  return std::make_unique<V4L2Backend>(folder);
}

CaptureViewLayout ComputeCaptureViewLayout(int windowWidth, int windowHeight) {
  CaptureViewLayout l;
  const int centre = windowWidth / 2;
  const int top = windowHeight - kButtonRise;
  l.preview = {0, 0, std::max(windowWidth, 0), std::max(windowHeight - kStripHeight, 0)};
  l.capture = {centre - kButtonGap - kButtonWidth, top, kButtonWidth, kButtonHeight};
  l.cancel = {centre + kButtonGap, top, kButtonWidth, kButtonHeight};
  return l;
}

int CaptureActionAt(int x, int y, int windowWidth, int windowHeight) {
  const CaptureViewLayout l = ComputeCaptureViewLayout(windowWidth, windowHeight);
  if (l.capture.Contains(x, y)) return kCaptureActionCapture;
  if (l.cancel.Contains(x, y)) return kCaptureActionCancel;
  return kCaptureActionNone;
}

void RunCaptureAction(int action) {
  CaptureState& s = State();
  if (!s.capturing) return;
  if (action == kCaptureActionCapture) {
    s.Capture();
  } else if (action == kCaptureActionCancel) {
    s.DiscardUnclaimed();
    s.CloseView();
  }
}

bool CaptureViewPress(int x, int y, int windowWidth, int windowHeight) {
  CaptureState& s = State();
  if (!s.capturing) return false;
  const int action = CaptureActionAt(x, y, windowWidth, windowHeight);
  if (action != kCaptureActionNone) s.pendingAction = action;
  return true;
}

bool CaptureViewPress(int x, int y) {
  int w = 0, h = 0;
  WindowPixels(&w, &h);
  return CaptureViewPress(x, y, w, h);
}

void DrawImageCaptureView() { State().Draw(); }

bool DrawImageCaptureViewPass() {
  CaptureState& s = State();
  if (s.pendingAction != kCaptureActionNone) {
    const int action = s.pendingAction;
    s.pendingAction = kCaptureActionNone;
    RunCaptureAction(action);
  }
  if (!s.capturing) return false;
  s.TakeFrame();
  s.Draw();
  return true;
}

const std::vector<uint8_t>& CaptureViewFrame(int* width, int* height) {
  CaptureState& s = State();
  if (width) *width = s.frameWidth;
  if (height) *height = s.frameHeight;
  return s.frame;
}

void ResetImageCapture() { State().Reset(); }

void ReleaseImageCapture() {
  State().Reset();
  State().SetBackend(nullptr);
}

int OpenImageCaptureView() {
  CaptureState& s = State();
  if (s.capturing) return 1;
  const CameraStatus status = s.Backend().Open();
  if (status != CameraStatus::Ok) {
    s.Backend().Close();
    Warning(OpenFailureText(status));
    return 0;
  }
  s.capturing = true;
  s.frame.clear();
  s.frameWidth = s.frameHeight = 0;
  // The first frame is often ready at once; take it so Capture works from the first pass.
  s.TakeFrame();
  return 1;
}

bool ImageCaptureViewOpen() { return State().capturing; }

int ClaimCapturedImage() { return State().Claim(); }

int CameraDeviceExists() {
  CaptureState& s = State();
  if (s.capturing) return 1;
  int count = 0;
  const CameraStatus status = s.Backend().CountDevices(&count);
  if (status == CameraStatus::DirectoryUnreadable) {
    Warning("Failed to check camera status - Couldn't create system enumerator");
    return 0;
  }
  if (status != CameraStatus::Ok) {
    Warning("Failed to check camera status - Couldn't create class enumerator");
    return 0;
  }
  return count > 0 ? 1 : 0;
}

}  // namespace ZYR
