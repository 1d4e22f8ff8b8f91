#pragma once
// Decodes a video file (libavformat, libavcodec, libswscale) into RGBA pictures, forwards
// only: asking for a time before the current picture starts again from the beginning.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace dovra::app {

class VideoDecoder {
 public:
  VideoDecoder() = default;
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // False, with `error` set, when the file has no decodable video stream.
  bool Open(const std::string& path, std::string* error);
  int width() const { return width_; }
  int height() const { return height_; }

  // Moves to the picture shown at `seconds` (the last one starting at or before it). Returns
  // true when the picture changed; rgba() then holds it (width x height x 4 bytes, top row
  // first).
  bool SeekTo(double seconds);
  const std::vector<uint8_t>& rgba() const { return rgba_; }
  double pictureTime() const { return pictureTime_; }

 private:
  bool DecodeNext(double* pts);  // the next picture into frame_; false at the end
  void Rewind();
  void Convert();

  AVFormatContext* fmt_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
  int stream_ = -1;
  double timeBase_ = 0.0;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> rgba_;
  double pictureTime_ = -1.0;  // of rgba_
  double pendingTime_ = -1.0;  // a decoded picture in frame_ not shown yet (its time is later)
  bool ended_ = false;
};

}  // namespace dovra::app
