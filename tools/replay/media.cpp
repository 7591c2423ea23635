// SPDX-License-Identifier: MIT
#include "tools/replay/media.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace vz::replay {
namespace {

// FFmpeg's chatter (the encoder's version on every run) stays off the
// tool's standard error; its errors reach the player as the tool's words.
const int kQuiet = (av_log_set_level(AV_LOG_QUIET), 0);

// The buffer starts zeroed and av_strerror is given its size, so the text is always terminated.
std::string Said(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Deleters for unique_ptr: the FFmpeg free functions take the pointer's address and null it after
// freeing.
struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Codec = std::unique_ptr<AVCodecContext, CodecFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;

}  // namespace

// Decodes one PNG by sending its bytes as a single packet to FFmpeg's PNG decoder and copying the
// first frame into RGBA.
bool DecodePng(std::span<const std::uint8_t> file, draw::Pixels& rgba, std::string& error)
{
    const AVCodec* png = avcodec_find_decoder(AV_CODEC_ID_PNG);
    Codec c(png ? avcodec_alloc_context3(png) : nullptr);
    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    // A missing decoder, a failed allocation, a failed open or a failed packet allocation all give
    // the same message.
    if (!c || !packet || !frame || avcodec_open2(c.get(), png, nullptr) < 0 ||
        av_new_packet(packet.get(), int(file.size())) < 0) {
        error = "FFmpeg cannot read PNG files here";
        return false;
    }
    std::memcpy(packet->data, file.data(), file.size());
    // The null packet that follows the data starts draining, so the decoder releases the one frame
    // the file holds.
    int r = avcodec_send_packet(c.get(), packet.get());
    if (r >= 0)
        r = avcodec_send_packet(c.get(), nullptr);
    if (r >= 0)
        r = avcodec_receive_frame(c.get(), frame.get());
    if (r < 0) {
        error = "not a PNG file: " + Said(r);
        return false;
    }
    // Only RGBA and RGB24 frames are accepted; every other pixel format is refused.
    const int channels = frame->format == AV_PIX_FMT_RGBA ? 4 : frame->format == AV_PIX_FMT_RGB24 ? 3 : 0;
    if (channels == 0) {
        error = "a PNG file of neither RGB nor RGBA pixels";
        return false;
    }
    rgba.width = frame->width;
    rgba.height = frame->height;
    // Filled with 255 so that an RGB24 source, whose copy writes three bytes of every four, ends
    // up opaque.
    rgba.bytes.assign(std::size_t(rgba.width) * std::size_t(rgba.height) * 4, 255);
    for (int y = 0; y < rgba.height; ++y) {
        // Source rows are linesize bytes apart, which may be more than width × channels.
        const std::uint8_t* s = frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0];
        std::uint8_t* d = rgba.Row(y);
        for (int x = 0; x < rgba.width; ++x, s += channels, d += 4)
            std::memcpy(d, s, std::size_t(channels));
    }
    return true;
}

// Any file still open is abandoned first. Whether the path is a regular file is recorded so that
// only regular files are removed later.
bool OutputFile::Open(const std::string& path, std::string& error)
{
    Abandon();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    struct stat st {};
    regular_ = fstat(fileno(file_), &st) == 0 && S_ISREG(st.st_mode);
    return true;
}

// ferror is read before fclose because the stream cannot be queried after closing, and errno is
// saved because fclose may overwrite it. file_ is nulled so that the destructor's Abandon leaves
// the kept file alone.
bool OutputFile::Keep(std::string& error)
{
    if (!file_) {
        error = "nothing written to " + path_;
        return false;
    }
    const bool failed = std::ferror(file_) != 0;
    const int saved = errno;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed || !closed) {
        error = "cannot write " + path_ + ": " + std::strerror(failed ? saved : errno);
        if (regular_)
            std::remove(path_.c_str());
        return false;
    }
    return true;
}

// Does nothing when no file is open, which is why a file that Keep has closed is not removed.
void OutputFile::Abandon()
{
    if (!file_)
        return;
    std::fclose(file_);
    file_ = nullptr;
    if (regular_)
        std::remove(path_.c_str());
}

// Encodes RGB24 only, so the alpha byte of each pixel is dropped; the bit-exact flag keeps the
// output identical from run to run.
bool WritePng(const draw::Pixels& frame, OutputFile& out, std::string& error)
{
    const AVCodec* png = avcodec_find_encoder(AV_CODEC_ID_PNG);
    Codec c(png ? avcodec_alloc_context3(png) : nullptr);
    Frame f(av_frame_alloc());
    Packet packet(av_packet_alloc());
    if (!c || !f || !packet) {
        error = "FFmpeg cannot write PNG files here";
        return false;
    }
    c->width = frame.width;
    c->height = frame.height;
    c->pix_fmt = AV_PIX_FMT_RGB24;
    // The encoder needs a time base to open, even for a single picture.
    c->time_base = AVRational{1, 1};
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    f->format = AV_PIX_FMT_RGB24;
    f->width = frame.width;
    f->height = frame.height;
    int r = avcodec_open2(c.get(), png, nullptr);
    if (r >= 0)
        r = av_frame_get_buffer(f.get(), 0);
    if (r >= 0) {
        // Three of every four source bytes are copied; destination rows are linesize bytes apart.
        for (int y = 0; y < frame.height; ++y) {
            const std::uint8_t* s = frame.Row(y);
            std::uint8_t* d = f->data[0] + std::ptrdiff_t(y) * f->linesize[0];
            for (int x = 0; x < frame.width; ++x, s += 4, d += 3)
                std::memcpy(d, s, 3);
        }
        r = avcodec_send_frame(c.get(), f.get());
    }
    if (r >= 0)
        r = avcodec_receive_packet(c.get(), packet.get());
    if (r < 0) {
        error = "cannot make the PNG of " + out.Path() + ": " + Said(r);
        return false;
    }
    // A short write reports errno and returns without Keep, so the file stays open until Abandon
    // or the destructor removes it.
    if (std::fwrite(packet->data, 1, std::size_t(packet->size), out.Stream()) != std::size_t(packet->size)) {
        error = "cannot write " + out.Path() + ": " + std::strerror(errno);
        return false;
    }
    return out.Keep(error);
}

// Everything the clip needs between Start, Add and Finish, kept behind the pointer so the header
// needs no FFmpeg types.
struct ClipWriter::State {
    OutputFile* out = nullptr;
    Settings settings;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    Codec codec;
    Frame frame;
    Packet packet;
    SwsContext* scale = nullptr;
    AVStream* stream = nullptr;
    // The next frame's pts in codec time-base units, one per frame.
    std::int64_t next = 0;
    // Set only after the header has been written; Finish refuses a clip without it.
    bool headed = false;
    // errno from a failed write in Write, preferred over FFmpeg's code in Failure's message.
    int lastErrno = 0;
    std::vector<std::uint8_t> padded;  // a frame narrower than the clip, widened

    // codec, frame and packet are freed by their unique_ptrs; the I/O buffer is freed through
    // io->buffer because the I/O context holds the buffer it currently uses.
    ~State()
    {
        sws_freeContext(scale);
        if (format)
            avformat_free_context(format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // The muxer's write callback: a short write records errno and returns it as an FFmpeg error,
    // EIO when errno is zero.
    static int Write(void* opaque, std::uint8_t* data, int size)
    {
        State* s = static_cast<State*>(opaque);
        if (std::fwrite(data, 1, std::size_t(size), s->out->Stream()) != std::size_t(size)) {
            s->lastErrno = errno;
            return AVERROR(s->lastErrno ? s->lastErrno : EIO);
        }
        return size;
    }
    // The muxer's seek callback: AVSEEK_SIZE asks for the file's length, measured by seeking to
    // the end and back; otherwise the AVSEEK_FORCE bit is masked off and the new position
    // returned.
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence)
    {
        std::FILE* f = static_cast<State*>(opaque)->out->Stream();
        if (whence & AVSEEK_SIZE) {
            const long at = std::ftell(f);
            if (at < 0 || std::fseek(f, 0, SEEK_END) != 0)
                return AVERROR(errno);
            const long size = std::ftell(f);
            std::fseek(f, at, SEEK_SET);
            return size;
        }
        if (std::fseek(f, long(offset), whence & ~AVSEEK_FORCE) != 0)
            return AVERROR(errno);
        return std::ftell(f);
    }

    // Sends `f` (null: the end) and muxes every packet the encoder gives.
    bool Encode(const AVFrame* f, std::string& error)
    {
        // A null frame starts draining. The loop collects packets until EAGAIN (more input needed)
        // or EOF (fully drained), both of which count as success.
        int r = avcodec_send_frame(codec.get(), f);
        while (r >= 0) {
            r = avcodec_receive_packet(codec.get(), packet.get());
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                break;
            // Packets carry codec time (1/fps) and are converted to the stream's time base, which
            // writing the header may have changed.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            r = av_interleaved_write_frame(format, packet.get());
        }
        // Reached when sending, receiving or muxing fails.
        error = Failure(r);
        return false;
    }

    std::string Failure(int r) const
    {
        return "cannot write " + out->Path() + ": " + (lastErrno ? std::strerror(lastErrno) : Said(r));
    }
};

ClipWriter::ClipWriter() : s_(std::make_unique<State>()) {}
ClipWriter::~ClipWriter() = default;

// Sets up custom I/O over out, the WebM muxer, the VP9 encoder and its frame, then writes the
// header; Add and Finish rely on each of these steps.
bool ClipWriter::Start(OutputFile& out, const Settings& settings, std::string& error)
{
    State& s = *s_;
    s.out = &out;
    s.settings = settings;
    const AVCodec* vp9 = avcodec_find_encoder_by_name("libvpx-vp9");
    if (!vp9) {
        error = "this FFmpeg has no VP9 encoder (libvpx-vp9)";
        return false;
    }
    constexpr int kBuffer = 1 << 16;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBuffer));
    // Writes go through State::Write and State::Seek with &s as opaque; when the context cannot be
    // made the buffer has no owner and is freed here.
    s.io = buffer ? avio_alloc_context(buffer, kBuffer, 1, &s, nullptr, &State::Write, &State::Seek) : nullptr;
    if (!s.io)
        av_free(buffer);
    // Without an I/O context r becomes ENOMEM and no format is allocated.
    int r = s.io ? avformat_alloc_output_context2(&s.format, nullptr, "webm", nullptr) : AVERROR(ENOMEM);
    if (r < 0 || !s.format) {
        error = "FFmpeg cannot write WebM files here: " + Said(r);
        return false;
    }
    s.format->pb = s.io;
    // Custom I/O tells the format that pb belongs to this code; bit-exact keeps version strings
    // out of the file.
    s.format->flags |= AVFMT_FLAG_BITEXACT | AVFMT_FLAG_CUSTOM_IO;
    s.codec.reset(avcodec_alloc_context3(vp9));
    s.frame.reset(av_frame_alloc());
    s.packet.reset(av_packet_alloc());
    s.stream = avformat_new_stream(s.format, nullptr);
    if (!s.codec || !s.frame || !s.packet || !s.stream) {
        error = "out of memory";
        return false;
    }
    AVCodecContext& c = *s.codec;
    c.width = settings.width;
    c.height = settings.height;
    // The time base is 1/fps and pts rises by 1 a frame: at 64 fps frame 64 falls at one second.
    c.time_base = AVRational{1, settings.fps};
    c.framerate = AVRational{settings.fps, 1};
    // At 64 fps this is a key frame every 128 frames.
    c.gop_size = settings.fps * 2;  // a key frame every two seconds, to seek to
    c.thread_count = 1;             // the same bytes on every machine
    c.flags |= AV_CODEC_FLAG_BITEXACT;
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER)
        c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* opts = nullptr;
    // VP9's real-time mode: a clip made four times as fast as it plays (a
    // third of the encoding time of its "good" mode at cpu-used 4), at
    // one and a half times the bytes.
    av_dict_set(&opts, "deadline", "realtime", 0);
    av_dict_set(&opts, "cpu-used", "6", 0);
    // Row multithreading is off as well, alongside the single thread, so the bytes do not depend
    // on scheduling.
    av_dict_set(&opts, "row-mt", "0", 0);
    if (settings.lossless) {
        // Planar GBR with RGB colorspace and full range: the planes carry the channels unchanged.
        c.pix_fmt = AV_PIX_FMT_GBRP;
        c.colorspace = AVCOL_SPC_RGB;
        c.color_range = AVCOL_RANGE_JPEG;
        av_dict_set(&opts, "lossless", "1", 0);
    } else {
        c.pix_fmt = AV_PIX_FMT_YUV420P;
        c.colorspace = AVCOL_SPC_SMPTE170M;
        c.color_range = AVCOL_RANGE_MPEG;
        // Bit rate 0 together with crf gives constant-quality encoding.
        c.bit_rate = 0;
        av_dict_set(&opts, "crf", "24", 0);
        // Same size on both sides: the scaler only converts RGBA to YUV420P, with accurate and
        // bit-exact rounding.
        s.scale = sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGBA, settings.width, settings.height,
                                 AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr,
                                 nullptr, nullptr);
        if (!s.scale) {
            // The options dictionary is freed on this exit and after avcodec_open2, the two paths
            // that leave once it is filled.
            av_dict_free(&opts);
            error = "FFmpeg cannot convert the frames to 4:2:0";
            return false;
        }
    }
    r = avcodec_open2(&c, vp9, &opts);
    av_dict_free(&opts);
    if (r < 0) {
        error = "cannot start the VP9 encoder: " + Said(r);
        return false;
    }
    // The stream takes the codec's time base before the header; the muxer may adjust it, which is
    // why Encode rescales.
    s.stream->time_base = c.time_base;
    s.stream->avg_frame_rate = c.framerate;  // a frame's duration in the file, for players
    r = avcodec_parameters_from_context(s.stream->codecpar, &c);
    // The frame's buffers are allocated once here; Add refills them for every frame.
    s.frame->format = c.pix_fmt;
    s.frame->width = c.width;
    s.frame->height = c.height;
    if (r >= 0)
        r = av_frame_get_buffer(s.frame.get(), 0);
    if (r >= 0)
        r = avformat_write_header(s.format, nullptr);
    if (r < 0) {
        error = s.Failure(r);
        return false;
    }
    s.headed = true;
    return true;
}

// Converts one RGBA frame into the encoder's format, padding or cropping it to the clip's size,
// and encodes it with the next pts.
bool ClipWriter::Add(const draw::Pixels& frame, std::string& error)
{
    State& s = *s_;
    const int w = s.settings.width, h = s.settings.height;
    const std::uint8_t* rows = frame.bytes.data();
    // Black (opaque) beyond the frame: the clip keeps the widest frame's size.
    if (frame.width != w || frame.height != h) {
        // Zeros with alpha 255 give opaque black; rows and columns beyond the frame stay black,
        // and a larger frame is cropped to the clip's size.
        s.padded.assign(std::size_t(w) * std::size_t(h) * 4, 0);
        for (std::size_t i = 3; i < s.padded.size(); i += 4)
            s.padded[i] = 255;
        for (int y = 0; y < std::min(h, frame.height); ++y)
            std::memcpy(s.padded.data() + std::size_t(y) * std::size_t(w) * 4, frame.Row(y),
                        std::size_t(std::min(w, frame.width)) * 4);
        rows = s.padded.data();
    }
    // The encoder may still reference the previous frame's buffers; making the frame writable lets
    // this frame be filled without changing them.
    int r = av_frame_make_writable(s.frame.get());
    if (r < 0) {
        error = s.Failure(r);
        return false;
    }
    AVFrame& f = *s.frame;
    if (s.settings.lossless) {
        // Planar G, B, R: the channels as they are, nothing converted.
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* p = rows + std::size_t(y) * std::size_t(w) * 4;
            std::uint8_t* g = f.data[0] + std::ptrdiff_t(y) * f.linesize[0];
            std::uint8_t* b = f.data[1] + std::ptrdiff_t(y) * f.linesize[1];
            std::uint8_t* rr = f.data[2] + std::ptrdiff_t(y) * f.linesize[2];
            for (int x = 0; x < w; ++x, p += 4) {
                // Plane 0 is G, plane 1 is B and plane 2 is R, so R, G and B are stored out of
                // RGBA order.
                rr[x] = p[0];
                g[x] = p[1];
                b[x] = p[2];
            }
        }
    } else {
        const std::uint8_t* src[1] = {rows};
        // The source rows are read as w × 4 bytes apart, matching the padded buffer or a frame of
        // the clip's width.
        const int stride[1] = {w * 4};
        sws_scale(s.scale, src, stride, 0, h, f.data, f.linesize);
    }
    // pts runs 0, 1, 2, … in frame order.
    f.pts = s.next++;
    return s.Encode(&f, error);
}

bool ClipWriter::Finish(std::string& error)
{
    State& s = *s_;
    if (!s.headed) {
        error = "the clip was never started";
        return false;
    }
    // The encoder is drained first so that every packet is muxed before the trailer.
    if (!s.Encode(nullptr, error))
        return false;
    const int r = av_write_trailer(s.format);
    // Flushing pushes buffered bytes through Write; io->error then holds any failed write's code.
    avio_flush(s.io);
    if (r < 0 || s.io->error < 0) {
        error = s.Failure(r < 0 ? r : s.io->error);
        return false;
    }
    // Keep closes the file and reports a failure of the final bytes.
    return s.out->Keep(error);
}

}  // namespace vz::replay
