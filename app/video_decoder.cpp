/*
 * Pulls pictures one at a time from a file's best video stream and turns the wanted ones into
 * RGBA. SeekTo drives it: DecodeNext fills frame_, Convert scales frame_ into rgba_, and a picture
 * decoded ahead of its time waits in frame_. Open must succeed before SeekTo is called.
 */
#include "app/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
#include <libavutil/imgutils.h>
}

namespace dovra::app {

VideoDecoder::~VideoDecoder() {
  if (sws_) sws_freeContext(sws_);
  if (packet_) av_packet_free(&packet_);
  if (frame_) av_frame_free(&frame_);
  if (codec_) avcodec_free_context(&codec_);
  if (fmt_) avformat_close_input(&fmt_);
}

// On failure the parts already made stay in the members for the destructor to free, so a decoder
// that failed here is to be thrown away, not used.
bool VideoDecoder::Open(const std::string& path, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (avformat_open_input(&fmt_, path.c_str(), nullptr, nullptr) < 0) return fail("cannot open the file");
  if (avformat_find_stream_info(fmt_, nullptr) < 0) return fail("no stream information");
  const AVCodec* dec = nullptr;
  stream_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, &dec, 0);
  if (stream_ < 0 || !dec) return fail("no video stream");
  codec_ = avcodec_alloc_context3(dec);
  if (!codec_ || avcodec_parameters_to_context(codec_, fmt_->streams[stream_]->codecpar) < 0) return fail("bad codec parameters");
  codec_->thread_count = 1;
  if (avcodec_open2(codec_, dec, nullptr) < 0) return fail("cannot open the decoder");
  timeBase_ = av_q2d(fmt_->streams[stream_]->time_base);
  width_ = codec_->width;
  height_ = codec_->height;
  if (width_ <= 0 || height_ <= 0) return fail("no picture size");
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  rgba_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  return true;
}

bool VideoDecoder::DecodeNext(double* pts) {
  while (true) {
    const int r = avcodec_receive_frame(codec_, frame_);
    if (r == 0) {
      const int64_t ts = frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp : frame_->pts;
      *pts = ts == AV_NOPTS_VALUE ? pictureTime_ + 1.0 / 30.0 : static_cast<double>(ts) * timeBase_;
      return true;
    }
    if (r == AVERROR_EOF) return false;
    // The decoder needs more data.
    bool sent = false;
    while (!sent) {
      if (av_read_frame(fmt_, packet_) < 0) {
        // The null packet puts the decoder in draining mode: it hands out the pictures it still
        // holds, then AVERROR_EOF, which ends the outer loop.
        avcodec_send_packet(codec_, nullptr);  // drain what is left
        sent = true;
        break;
      }
      if (packet_->stream_index == stream_) {
        avcodec_send_packet(codec_, packet_);
        sent = true;
      }
      av_packet_unref(packet_);
    }
  }
}

void VideoDecoder::Rewind() {
  av_seek_frame(fmt_, stream_, 0, AVSEEK_FLAG_BACKWARD);
  // Drops pictures buffered from the old position and lets a drained decoder take packets again.
  avcodec_flush_buffers(codec_);
  pictureTime_ = -1.0;
  pendingTime_ = -1.0;
  ended_ = false;
}

void VideoDecoder::Convert() {
  sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format), width_, height_,
                              AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws_) return;
  uint8_t* dst[4] = {rgba_.data(), nullptr, nullptr, nullptr};
  int stride[4] = {width_ * 4, 0, 0, 0};
  sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, stride);
}

bool VideoDecoder::SeekTo(double seconds) {
  if (!codec_) return false;
  if (seconds + 1e-6 < pictureTime_) Rewind();
  bool changed = false;
  // The waiting picture is converted first, since the next DecodeNext overwrites frame_. With
  // pictures at 0, 0.04 and 0.08 s, SeekTo(0.05) shows 0.04 and keeps 0.08 waiting; SeekTo(0.06)
  // then changes nothing.
  if (pendingTime_ >= 0.0 && pendingTime_ <= seconds + 1e-6) {
    Convert();
    pictureTime_ = pendingTime_;
    pendingTime_ = -1.0;
    changed = true;
  }
  while (!ended_ && pendingTime_ < 0.0) {
    double pts = 0.0;
    if (!DecodeNext(&pts)) {
      ended_ = true;
      break;
    }
    // After opening or a rewind the first picture is shown even if it starts later than asked.
    if (pts <= seconds + 1e-6 || pictureTime_ < 0.0) {
      Convert();
      pictureTime_ = pts;
      changed = true;
    } else {
      pendingTime_ = pts;  // shown once its time comes
    }
  }
  return changed;
}

}  // namespace dovra::app
