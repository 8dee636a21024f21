// The video source on FFmpeg: one demuxing and decoding thread fills a short queue of RGBA
// pictures and a buffer of device-format sound, and waits while both are full.
//
// Invariants: the FFmpeg contexts are touched only by the decoding thread while it runs;
// Rewind and the destructor stop and join it before they touch them. The queues are guarded by
// `lock`; nothing else is shared.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/video.h"

namespace ZYR::Platform {

namespace {

// Pictures decoded ahead of playback, and seconds of sound.
constexpr size_t kMaxFrames = 8;
constexpr double kSoundSeconds = 0.5;

// Turns a negative FFmpeg return code into the library's message, for the `why` of Open.
std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Open runs once and starts Run; afterwards TakeFrame is called from the main thread and ReadSound
// from the audio thread, and they meet the decoder only through the queues under `lock`.
class FFmpegVideoSource final : public VideoSource {
 public:
  // The thread is joined first because Run still uses the contexts freed below.
  ~FFmpegVideoSource() override {
    StopThread();
    sws_freeContext(sws);
    swr_free(&swr);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
  }

  // `why` must point to a string, since Fail writes to it; on failure no thread is started and
  // whatever was created so far is freed by the destructor.
  bool Open(const std::string& path, DeviceFormat soundFormat, std::string* why) override {
    // This level is process-wide, so it applies to every FFmpeg user in the player.
    av_log_set_level(AV_LOG_ERROR);  // the reason of a failure is reported; chatter is not
    int r = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    if (r < 0) return Fail(why, ErrorText(r));
    r = avformat_find_stream_info(format, nullptr);
    if (r < 0) return Fail(why, ErrorText(r));
    videoStream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoStream < 0) return Fail(why, "the file holds no video stream");
    if (!OpenDecoder(videoStream, &video, why)) return false;
    width = video->width;
    height = video->height;
    if (width <= 0 || height <= 0) return Fail(why, "the video has no picture size");
    const AVStream* vs = format->streams[videoStream];
    // Picture times are measured from this first timestamp; a stream that states none counts from
    // 0.
    videoStart = vs->start_time == AV_NOPTS_VALUE ? 0 : vs->start_time;
    // The container states the duration in AV_TIME_BASE units (microseconds), so 90500000 becomes
    // 90.5.
    duration = format->duration == AV_NOPTS_VALUE ? 0 : double(format->duration) / AV_TIME_BASE;
    sound = soundFormat;
    if (sound.rate > 0 && sound.channels > 0) {
      // Passing the video stream as the related stream prefers a sound track that belongs to it.
      audioStream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoStream, nullptr, 0);
      std::string ignored;
      // A sound track that cannot be decoded leaves a silent video rather than none.
      if (audioStream >= 0 && !(OpenDecoder(audioStream, &audio, &ignored) && OpenResampler())) {
        avcodec_free_context(&audio);
        // With `audio` null, Run skips sound packets and Full ignores the sound buffer.
        audioStream = -1;
      }
    }
    StartThread();
    return true;
  }

  int Width() const override { return width; }
  int Height() const override { return height; }
  double Duration() const override { return duration; }

  bool TakeFrame(double seconds, VideoFrame* frame, int* skipped) override {
    std::lock_guard<std::mutex> hold(lock);
    // Nothing is due until the oldest picture's time has come.
    if (frames.empty() || frames.front().time > seconds) return false;
    // With times 0.00, 0.04, 0.08, 0.12 and seconds 0.09, this drops the first two (skipped += 2),
    // returns 0.08 and leaves 0.12; `skipped` must not be null.
    while (frames.size() > 1 && frames[1].time <= seconds) {
      frames.pop_front();
      ++*skipped;
    }
    *frame = std::move(frames.front());
    frames.pop_front();
    // Taking a picture frees a queue place, so the decoder waiting in Run may go on.
    wake.notify_all();
    return true;
  }

  int ReadSound(int16_t* out, int wanted) override {
    std::lock_guard<std::mutex> hold(lock);
    const size_t channels = static_cast<size_t>(sound.channels);
    if (channels == 0) return 0;
    // Counts in frames of interleaved samples: with 2 channels, 1000 queued samples and 800
    // wanted, 500 frames (1000 samples) are copied; a negative request gives 0.
    const size_t count = std::min(samples.size() / channels, static_cast<size_t>(std::max(wanted, 0)));
    std::copy_n(samples.begin(), count * channels, out);
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(count * channels));
    wake.notify_all();
    return static_cast<int>(count);
  }

  bool Finished() override {
    std::lock_guard<std::mutex> hold(lock);
    // Sound still in the buffer does not delay this.
    return ended && frames.empty();
  }

  // Must follow a successful Open, since it uses `format` and `video`.
  void Rewind() override {
    StopThread();
    // Stream index -1 puts the target in AV_TIME_BASE units, the units of format->start_time; the
    // backward flag lands at or before it, on a key frame.
    av_seek_frame(format, -1, format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(video);
    if (audio) avcodec_flush_buffers(audio);
    if (swr) swr_init(swr);  // drops the resampler's buffered samples
    {
      // The lock is still needed: the main and audio threads may call TakeFrame and ReadSound
      // during a rewind.
      std::lock_guard<std::mutex> hold(lock);
      frames.clear();
      samples.clear();
      ended = false;
    }
    StartThread();
  }

 private:
  static bool Fail(std::string* why, const std::string& text) {
    *why = text;
    return false;
  }

  // On failure *context may already hold an allocated context; the caller or the destructor frees
  // it.
  bool OpenDecoder(int stream, AVCodecContext** context, std::string* why) {
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) return Fail(why, "no decoder for the stream's codec");
    *context = avcodec_alloc_context3(codec);
    if (!*context || avcodec_parameters_to_context(*context, parameters) < 0) return Fail(why, "decoder set-up failed");
    (*context)->thread_count = 0;  // as many as the decoder likes
    const int r = avcodec_open2(*context, codec, nullptr);
    if (r < 0) return Fail(why, ErrorText(r));
    return true;
  }

  bool OpenResampler() {
    AVChannelLayout out;
    // The output is interleaved 16-bit samples at the device rate, with the default layout for the
    // device's channel count; the input side takes the decoder's layout, format and rate.
    av_channel_layout_default(&out, sound.channels);
    const int r = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, sound.rate, &audio->ch_layout, audio->sample_fmt,
                                      audio->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&out);
    return r >= 0 && swr_init(swr) >= 0;
  }

  // Call only when no thread is joinable, as after StopThread or in Open: assigning to a running
  // std::thread ends the program.
  void StartThread() {
    stopping = false;
    thread = std::thread([this] { Run(); });
  }

  // Does nothing when no thread was started, as after a failed Open.
  void StopThread() {
    if (!thread.joinable()) return;
    {
      std::lock_guard<std::mutex> hold(lock);
      // Set under the lock so Run cannot check its wait condition between this store and the
      // notify and then sleep forever.
      stopping = true;
    }
    wake.notify_all();
    thread.join();
  }

  bool Full() const {
    // Call with `lock` held. Either queue being full pauses decoding; 48000 Hz stereo gives 24000
    // frames, a cap of 48000 samples.
    const size_t soundCap = static_cast<size_t>(kSoundSeconds * sound.rate) * static_cast<size_t>(sound.channels);
    return frames.size() >= kMaxFrames || (audio && samples.size() >= soundCap);
  }

  void Run() {
    AVPacket* packet = av_packet_alloc();
    AVFrame* decoded = av_frame_alloc();
    while (true) {
      {
        std::unique_lock<std::mutex> hold(lock);
        // Once `ended` is set this waits until StopThread; the caps are checked only before each
        // packet, so one packet that decodes to several pictures can push a queue past them.
        wake.wait(hold, [this] { return stopping || (!ended && !Full()); });
        if (stopping) break;
      }
      // Reading and decoding run without the lock, so the main and audio threads are not held up
      // by decoding.
      if (av_read_frame(format, packet) < 0) {
        // The end (or an unreadable rest): drain what the decoders still hold.
        Decode(video, nullptr, decoded);
        if (audio) Decode(audio, nullptr, decoded);
        std::lock_guard<std::mutex> hold(lock);
        ended = true;
        continue;
      }
      if (packet->stream_index == videoStream)
        Decode(video, packet, decoded);
      else if (audio && packet->stream_index == audioStream)
        Decode(audio, packet, decoded);
      av_packet_unref(packet);
    }
    av_frame_free(&decoded);
    av_packet_free(&packet);
  }

  void Decode(AVCodecContext* decoder, const AVPacket* packet, AVFrame* decoded) {
    // With a null packet (the drain at the end) a refused send is ignored and receiving still
    // runs, collecting what the decoder still holds.
    if (avcodec_send_packet(decoder, packet) < 0 && packet) return;  // a damaged packet is skipped
    while (avcodec_receive_frame(decoder, decoded) >= 0) {
      if (decoder == video)
        KeepPicture(decoded);
      else
        KeepSound(decoded);
      av_frame_unref(decoded);
    }
  }

  void KeepPicture(const AVFrame* f) {
    if (f->width != width || f->height != height) return;  // a size change mid-stream is not shown
    // The cached context is reused while the input format and size stay the same and rebuilt when
    // they change.
    sws = sws_getCachedContext(sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), width, height,
                               AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!sws) return;
    VideoFrame picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(static_cast<size_t>(width) * height * 4);
    uint8_t* planes[4] = {picture.rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    sws_scale(sws, f->data, f->linesize, 0, height, planes, strides);
    // A picture without any timestamp gets time 0; otherwise videoStart 1001, pts 2002 and a
    // 1/1000 time base give 1.001 seconds.
    const int64_t pts = f->best_effort_timestamp == AV_NOPTS_VALUE ? videoStart : f->best_effort_timestamp;
    picture.time = double(pts - videoStart) * av_q2d(format->streams[videoStream]->time_base);
    // The lock is taken only to queue the finished picture; the conversion happens before it.
    std::lock_guard<std::mutex> hold(lock);
    frames.push_back(std::move(picture));
  }

  void KeepSound(const AVFrame* f) {
    // An upper bound on the frames this input and the resampler's buffered samples can give, used
    // to size the buffer.
    const int room = swr_get_out_samples(swr, f->nb_samples);
    if (room <= 0) return;
    std::vector<int16_t> converted(static_cast<size_t>(room) * sound.channels);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(converted.data())};
    const int got = swr_convert(swr, out, room, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    if (got <= 0) return;
    std::lock_guard<std::mutex> hold(lock);
    // `got` counts frames, so got * channels interleaved samples are kept.
    samples.insert(samples.end(), converted.begin(), converted.begin() + static_cast<std::ptrdiff_t>(got) * sound.channels);
  }

  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  SwsContext* sws = nullptr;
  SwrContext* swr = nullptr;
  int videoStream = -1, audioStream = -1;
  int64_t videoStart = 0;
  int width = 0, height = 0;
  double duration = 0;
  DeviceFormat sound;

  std::thread thread;
  std::mutex lock;
  std::condition_variable wake;
  bool stopping = false;
  // Set by Run after the final drain and cleared by Rewind.
  bool ended = false;
  std::deque<VideoFrame> frames;
  // Interleaved samples in the device format, `sound.channels` per frame.
  std::deque<int16_t> samples;
};

}  // namespace

// The source starts unopened: Open must succeed before Rewind, and until then the size and
// duration read 0.
std::unique_ptr<VideoSource> MakeFFmpegVideoSource() { return std::make_unique<FFmpegVideoSource>(); }

}  // namespace ZYR::Platform
