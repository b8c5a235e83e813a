// H.264/MP4 writing with FFmpeg's libraries.
#include "services/VideoFileWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <mutex>

#include "engine/core/Log.h"

namespace {

std::string AvError(int rc) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(rc, buf, sizeof buf);
  return buf;
}

// The encoder's own statistics would flood the game's stderr.
void QuietLibraries() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// Prefers libx264, then MPEG-4 part 2, and returns null when neither is built in. EncoderAvailable
// and Open both come through here, so the log level is set before an encoder is opened.
const AVCodec* PickEncoder() {
  QuietLibraries();
  if (const AVCodec* c = avcodec_find_encoder_by_name("libx264")) return c;
  return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

}  // namespace

// Close finishes the file and frees everything; the Free after it then finds only null pointers.
VideoFileWriter::~VideoFileWriter() {
  if (_fmt) Close();
  Free();
}

bool VideoFileWriter::EncoderAvailable() { return PickEncoder() != nullptr; }

// Copes with a half-built state, so Open can call it after a failure at any step. The file handle
// is reached through _fmt and must be closed before the context goes. The stream belongs to that
// context, so its pointer is just dropped.
void VideoFileWriter::Free() {
  if (_sws) sws_freeContext(_sws);
  _sws = nullptr;
  if (_frame) av_frame_free(&_frame);
  if (_pkt) av_packet_free(&_pkt);
  if (_enc) avcodec_free_context(&_enc);
  if (_fmt) {
    if (!(_fmt->oformat->flags & AVFMT_NOFILE) && _fmt->pb) avio_closep(&_fmt->pb);
    avformat_free_context(_fmt);
  }
  _fmt = nullptr;
  _st = nullptr;
}

bool VideoFileWriter::Open(const std::string& path, int width, int height, int fps, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    Free();
    return false;
  };
  if (_fmt) return fail("already open");
  // 4:2:0 needs even sizes.
  _w = width & ~1;
  // Clearing the lowest bit rounds down: 1281x721 is stored as 1280x720. A size of 1 becomes 0 and
  // is refused below.
  _h = height & ~1;
  if (_w < 2 || _h < 2 || fps <= 0) return fail("bad frame size or rate");
  _path = path;
  _frames = 0;
  _lastPts = -1;

  int rc = avformat_alloc_output_context2(&_fmt, nullptr, "mp4", path.c_str());
  if (rc < 0 || !_fmt) return fail("no mp4 muxer: " + AvError(rc));
  const AVCodec* codec = PickEncoder();
  if (!codec) return fail("no video encoder in this build");
  _codec = codec->name;
  _st = avformat_new_stream(_fmt, nullptr);
  _enc = avcodec_alloc_context3(codec);
  if (!_st || !_enc) return fail("out of memory");
  _enc->width = _w;
  _enc->height = _h;
  // One pts step is one frame period: at 30 fps, pts 45 is shown at 1.5 seconds. The gop_size
  // below puts at most 60 frames, two seconds, between key frames at that rate.
  _enc->time_base = AVRational{1, fps};
  _enc->framerate = AVRational{fps, 1};
  _enc->pix_fmt = AV_PIX_FMT_YUV420P;
  _enc->gop_size = fps * 2;
  // Two encoder threads: the game keeps the other cores.
  _enc->thread_count = 2;
  // libx264 aims at a constant quality, so its bit rate follows the picture; the fallback gets a
  // target rate instead.
  if (_codec == "libx264") {
    av_opt_set(_enc->priv_data, "preset", "ultrafast", 0);
    av_opt_set(_enc->priv_data, "crf", "23", 0);
  } else {
    _enc->bit_rate = 6'000'000;
    _enc->max_b_frames = 0;
  }
  // MP4 stores the codec headers once for the file, not in the stream. The encoder must know this
  // before avcodec_open2.
  if (_fmt->oformat->flags & AVFMT_GLOBALHEADER) _enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((rc = avcodec_open2(_enc, codec, nullptr)) < 0) return fail("cannot open encoder: " + AvError(rc));
  if ((rc = avcodec_parameters_from_context(_st->codecpar, _enc)) < 0) return fail(AvError(rc));
  _st->time_base = _enc->time_base;
  _st->avg_frame_rate = _enc->framerate;
  if ((rc = avio_open(&_fmt->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) return fail("cannot create " + path + ": " + AvError(rc));
  if ((rc = avformat_write_header(_fmt, nullptr)) < 0) return fail("cannot write header: " + AvError(rc));
  _frame = av_frame_alloc();
  _pkt = av_packet_alloc();
  if (!_frame || !_pkt) return fail("out of memory");
  _frame->format = _enc->pix_fmt;
  _frame->width = _w;
  _frame->height = _h;
  if ((rc = av_frame_get_buffer(_frame, 0)) < 0) return fail(AvError(rc));
  return true;
}

// Takes packets until the encoder wants more input (EAGAIN) or has ended (EOF); both are normal.
// One frame may yield no packet yet, or several may come at once.
bool VideoFileWriter::Drain(bool flush) {
  for (;;) {
    int rc = avcodec_receive_packet(_enc, _pkt);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return false;
    // Writing the header may change the stream's time base. With 1/30 in the encoder and 1/15360
    // in the stream, pts 30 becomes 15360; unscaled, playback would run at the wrong speed.
    av_packet_rescale_ts(_pkt, _enc->time_base, _st->time_base);
    _pkt->stream_index = _st->index;
    rc = av_interleaved_write_frame(_fmt, _pkt);
    av_packet_unref(_pkt);
    if (rc < 0) return false;
  }
}

bool VideoFileWriter::Write(const uint8_t* pixels, int width, int height, int pitch, PixelLayout layout, int64_t pts) {
  // _lastPts starts at -1, so 0 is a valid first pts, and a repeated one is refused. Gaps are
  // fine: after 0 and 3, the first picture just stays longer.
  if (!_fmt || !pixels || width <= 0 || height <= 0 || pts <= _lastPts) return false;
  AVPixelFormat src = layout == PixelLayout::RGBA ? AV_PIX_FMT_RGBA : AV_PIX_FMT_BGRA;
  // The scaler is reused while the source size and layout stay the same, and rebuilt when they
  // change.
  _sws = sws_getCachedContext(_sws, width, height, src, _w, _h, AV_PIX_FMT_YUV420P, SWS_FAST_BILINEAR, nullptr,
                              nullptr, nullptr);
  if (!_sws) return false;
  // The encoder may still hold the buffers of the frame sent before. This gives _frame its own
  // copy then, so scaling can't overwrite a picture waiting to be encoded.
  if (av_frame_make_writable(_frame) < 0) return false;
  const uint8_t* srcSlice[1] = {pixels};
  int srcStride[1] = {pitch};
  sws_scale(_sws, srcSlice, srcStride, 0, height, _frame->data, _frame->linesize);
  _frame->pts = pts;
  _lastPts = pts;
  if (avcodec_send_frame(_enc, _frame) < 0) return false;
  ++_frames;
  return Drain(false);
}

bool VideoFileWriter::Close() {
  if (!_fmt) return false;
  bool ok = true;
  if (_enc) {
    // A null frame tells the encoder that no more input comes, so the Drain after it also gets the
    // delayed frames. They must be written before the trailer.
    avcodec_send_frame(_enc, nullptr);
    ok = Drain(true);
  }
  // The trailer holds the index players need. It is written even if draining failed, though the
  // result then stays false.
  int rc = av_write_trailer(_fmt);
  if (rc < 0) {
    engine::Log::Warning("recording: cannot finish ", _path, ": ", AvError(rc));
    ok = false;
  }
  Free();
  return ok;
}
