// Encodes 8-bit RGBA/BGRA frames into an H.264 MP4 file (MPEG-4 part 2 when the build has no
// H.264 encoder). Not thread-safe: one thread opens, writes and closes.
#pragma once
#include <cstdint>
#include <string>

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct SwsContext;

enum class PixelLayout { RGBA, BGRA };

class VideoFileWriter {
 public:
  VideoFileWriter() = default;
  ~VideoFileWriter();
  VideoFileWriter(const VideoFileWriter&) = delete;
  VideoFileWriter& operator=(const VideoFileWriter&) = delete;

  // width/height are the stored size (odd sizes lose their last column/row); fps is the time
  // base: frame pts count in 1/fps seconds.
  bool Open(const std::string& path, int width, int height, int fps, std::string* error = nullptr);
  // Frames of any size are scaled to the stored size. pts must grow.
  bool Write(const uint8_t* pixels, int width, int height, int pitch, PixelLayout layout, int64_t pts);
  // Flushes the encoder and writes the trailer; the file is complete once this returns true.
  bool Close();
  bool isOpen() const { return _fmt != nullptr; }
  int64_t framesWritten() const { return _frames; }
  const std::string& codecName() const { return _codec; }

  // True when an encoder for recordings exists in this build.
  static bool EncoderAvailable();

 private:
  bool Drain(bool flush);
  void Free();
  AVFormatContext* _fmt = nullptr;
  AVCodecContext* _enc = nullptr;
  AVStream* _st = nullptr;
  AVFrame* _frame = nullptr;
  AVPacket* _pkt = nullptr;
  SwsContext* _sws = nullptr;
  int _w = 0, _h = 0;
  int64_t _frames = 0;
  int64_t _lastPts = -1;
  std::string _codec;
  std::string _path;
};
