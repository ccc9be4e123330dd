/*
 * Plays a range of a CD's audio frames through a GStreamer pipeline: cdparanoiasrc, or
 * audiotestsrc for the tone, then audioconvert, audioresample and a sink parsed from a
 * description. Nothing runs in the background: each call works on the caller's thread. Play either
 * reuses a running pipeline with a seek or builds a new one, with stream time measured from the
 * first audio track. Pause, Resume, Stop and Query first drain the bus through ReadMessages, which
 * turns end of stream and errors into the Completed or Error state and tears the pipeline down.
 * HeardFrame turns the pipeline's position back into a disc frame. A bus error is returned once as
 * Io by the next Query.
 */
#include "cd/ui/GstCdAudioOutput.h"

#include <gst/gst.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "cd/DigitalCdBackend.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// The simulated drive's tone: audible, but quiet enough not to startle.
constexpr const char* kToneVolume = "0.05";

// Starts GStreamer at most once per process under call_once, and keeps the result and its text in
// statics. Every later call repeats the first outcome and copies the same failure text into
// problem.
bool InitGstreamer(std::string* problem) {
  static std::once_flag once;
  static bool started = false;
  static std::string failure;
  std::call_once(once, [] {
    GError* error = nullptr;
    started = gst_init_check(nullptr, nullptr, &error) != FALSE;
    // gst_init_check may fail without setting an error, so a fixed text stands in for it.
    if (!started) failure = error != nullptr ? error->message : "GStreamer did not start.";
    if (error != nullptr) g_error_free(error);
  });
  if (!started && problem != nullptr) *problem = failure;
  return started;
}

// The factory lookup returns a new reference, which is dropped at once because only the element's
// existence matters.
bool HasElement(const char* name, std::string* problem) {
  GstElementFactory* factory = gst_element_factory_find(name);
  if (factory == nullptr) {
    if (problem != nullptr)
      *problem = std::string("The GStreamer element ") + name + " is missing.";
    return false;
  }
  gst_object_unref(factory);
  return true;
}

// Times in the stream: frames after the first audio track. The time is rounded up so that the
// frame read back from it is the same frame.
gint64 StreamTime(uint32_t frames) {
  // Rounding down could give a time just before the frame starts, which HeardFrame's rounded-down
  // conversion would read back as the frame before.
  return static_cast<gint64>(gst_util_uint64_scale_ceil(frames, GST_SECOND, kCdFramesPerSecond));
}

}  // namespace

// The pipeline and the bus are references owned here and released in TearDown; source is borrowed
// from inside the pipeline.
struct GstCdAudioOutput::Pipeline {
  GstElement* pipeline = nullptr;
  GstElement* source = nullptr;
  GstBus* bus = nullptr;
};

GstCdAudioOutput::GstCdAudioOutput(Source source, std::string sink)
    : source_(source), sink_(std::move(sink)) {}

GstCdAudioOutput::~GstCdAudioOutput() { TearDown(); }

bool GstCdAudioOutput::Available(Source source, const std::string& sink, std::string* problem) {
  if (!InitGstreamer(problem)) return false;
  // The sink description's first word is its element: "fakesink sync=true" checks "fakesink", and
  // a description without a space is checked whole. The first missing element ends the loop and
  // leaves its text in problem.
  const std::string sinkElement = sink.substr(0, sink.find(' '));
  for (const char* name : {source == Source::Disc ? "cdparanoiasrc" : "audiotestsrc",
                           "audioconvert", "audioresample", sinkElement.c_str()})
    if (!HasElement(name, problem)) return false;
  return true;
}

// Keeps the text for LastErrorText and returns Io, so callers can write return Fail(...).
CdError GstCdAudioOutput::Fail(std::string text) {
  errorText_ = std::move(text);
  return CdError::Io;
}

bool GstCdAudioOutput::Build(const std::string& drive) {
  std::string problem;
  // The comma expression records the text and still returns false.
  if (!InitGstreamer(&problem)) return Fail(problem), false;
  // Every element is owned here until the pipeline takes it (no floating references left over).
  const auto make = [](const char* factory) {
    GstElement* element = gst_element_factory_make(factory, nullptr);
    // ref_sink turns the floating reference into one owned here, so the single unref below
    // balances it whether or not the pipeline took the element.
    return element != nullptr ? GST_ELEMENT(gst_object_ref_sink(element)) : nullptr;
  };
  GstElement* source = make(source_ == Source::Disc ? "cdparanoiasrc" : "audiotestsrc");
  GstElement* convert = make("audioconvert");
  GstElement* resample = make("audioresample");
  GError* error = nullptr;
  // TRUE ghosts the bin's unlinked pads, so the parsed sink links like one element. A parse error
  // message makes the build incomplete even when a bin came back.
  GstElement* sink = gst_parse_bin_from_description(sink_.c_str(), TRUE, &error);
  if (sink != nullptr) gst_object_ref_sink(sink);
  if (error != nullptr) {
    problem = error->message;
    g_error_free(error);
  }
  const bool complete = source != nullptr && convert != nullptr && resample != nullptr &&
                        sink != nullptr && problem.empty();
  GstElement* pipeline = nullptr;
  if (complete) {
    pipeline = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("cd-sound")));
    gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, sink, nullptr);
  }
  // Drops this function's own references: after gst_bin_add_many the pipeline holds the elements,
  // and when incomplete this frees whatever was made.
  for (GstElement* element : {source, convert, resample, sink})
    if (element != nullptr) gst_object_unref(element);
  if (!complete) {
    Fail("The CD's sound cannot be played: GStreamer lacks an element it needs" +
         (problem.empty() ? std::string(".") : " (" + problem + ")."));
    return false;
  }
  if (!gst_element_link_many(source, convert, resample, sink, nullptr)) {
    // Unreferencing the pipeline also frees the four elements it now owns.
    gst_object_unref(pipeline);
    Fail("The CD's sound cannot be played: its GStreamer elements do not fit together.");
    return false;
  }
  if (source_ == Source::Disc) {
    // The whole disc as one stream, so that one seek reaches any frame, across tracks too.
    gst_util_set_object_arg(G_OBJECT(source), "mode", "continuous");
    g_object_set(source, "device", drive.c_str(), nullptr);
  } else {
    gst_util_set_object_arg(G_OBJECT(source), "volume", kToneVolume);
  }
  auto built = std::make_unique<Pipeline>();
  built->pipeline = pipeline;
  built->source = source;  // the pipeline holds it
  // The bus is polled in ReadMessages instead of being watched by a main loop.
  built->bus = gst_element_get_bus(pipeline);
  pipeline_ = std::move(built);
  drive_ = drive;
  return true;
}

// Does nothing without a pipeline. Going to NULL before the unrefs stops streaming first, and
// settling_ is cleared because no seek is pending any more.
void GstCdAudioOutput::TearDown() {
  if (!pipeline_) return;
  // To NULL completes at once: the streaming threads end and the drive is let go.
  gst_element_set_state(pipeline_->pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline_->bus);
  gst_object_unref(pipeline_->pipeline);
  pipeline_.reset();
  settling_ = false;
}

CdError GstCdAudioOutput::Play(const std::string& drive, const CdToc& toc, uint32_t fromFrame,
                               uint32_t toFrame) {
  // The first track that is not data is stream time 0. For example, if track 1 is data and track 2
  // starts at frame 20000, frame 20000 seeks to time 0.
  const auto firstAudio = std::find_if(toc.tracks.begin(), toc.tracks.end(),
                                       [](const CdTocTrack& track) { return !track.data; });
  // Rejects discs without audio, starts before the first audio track, and empty or reversed
  // ranges.
  if (firstAudio == toc.tracks.end() || fromFrame < firstAudio->startFrame || fromFrame >= toFrame)
    return Fail("The CD has no audio to play there.");
  // Draining first means a pipeline that ended or failed since the last call is gone or marked
  // Error, and so is rebuilt rather than reused.
  ReadMessages();
  const uint32_t base = firstAudio->startFrame;
  // The tone ignores the drive name, so only the disc source has to match the drive it was built
  // for.
  const bool keep = pipeline_ && state_ != CdAudioState::Error && baseFrame_ == base &&
                    (source_ == Source::Tone || drive_ == drive);
  if (!keep) {
    TearDown();
    if (!Build(drive)) return CdError::Io;
  }
  baseFrame_ = base;
  // The stop position ends the stream at toFrame. FLUSH drops audio already queued and ACCURATE
  // lands on the exact position. With base 150 and fromFrame 1650, the start is the time of 1500
  // frames.
  GstEvent* seek = gst_event_new_seek(
      1.0, GST_FORMAT_TIME, static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
      GST_SEEK_TYPE_SET, StreamTime(fromFrame - base), GST_SEEK_TYPE_SET,
      StreamTime(toFrame - base));
  if (keep) {
    // A running pipeline moves at once.
    if (!gst_element_send_event(pipeline_->pipeline, seek))
      return Fail("The CD's sound could not move to the new position.");
  } else {
    // A source that has not started keeps the seek and starts there.
    if (gst_element_set_state(pipeline_->pipeline, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
      // The unsent seek is released here, and ReadMessages picks up any error text the failed
      // state change posted.
      gst_event_unref(seek);
      ReadMessages();
      TearDown();
      return Fail(errorText_.empty() ? "The CD's sound could not be started." : errorText_);
    }
    // The seek goes to the source, which holds it until it starts.
    gst_element_send_event(pipeline_->source, seek);
  }
  if (gst_element_set_state(pipeline_->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    // Cleared so that only a message from this failure is used.
    errorText_.clear();
    ReadMessages();
    TearDown();
    // ReadMessages may have set Error and errorUnreported_. These are reset because the failure is
    // returned now and must not be reported again by Query.
    state_ = CdAudioState::NoStatus;
    errorUnreported_ = false;
    return Fail(errorText_.empty() ? "The CD's sound could not be started." : errorText_);
  }
  fromFrame_ = frame_ = fromFrame;
  toFrame_ = toFrame;
  state_ = CdAudioState::Playing;
  // While settling, HeardFrame reports fromFrame, since the position before the seek lands would
  // be stale.
  settling_ = true;
  errorUnreported_ = false;
  return CdError::None;
}

CdError GstCdAudioOutput::Pause() {
  ReadMessages();
  if (state_ != CdAudioState::Playing || !pipeline_) return CdError::None;
  // The position is read before pausing. HeardFrame may find the end reached, tear down and set
  // Completed, hence the check after it.
  frame_ = HeardFrame();
  if (state_ != CdAudioState::Playing) return CdError::None;  // it ended meanwhile
  gst_element_set_state(pipeline_->pipeline, GST_STATE_PAUSED);
  state_ = CdAudioState::Paused;
  return CdError::None;
}

CdError GstCdAudioOutput::Resume() {
  ReadMessages();
  // Resuming needs both the Paused state and a pipeline; after an end or an error it fails.
  if (state_ != CdAudioState::Paused || !pipeline_) return Fail("The CD's sound is not paused.");
  if (gst_element_set_state(pipeline_->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
    return Fail("The CD's sound could not go on.");
  state_ = CdAudioState::Playing;
  return CdError::None;
}

CdError GstCdAudioOutput::Stop() {
  ReadMessages();
  // Keeps the last heard frame for a later Query, and leaves an Error state in place so it stays
  // visible.
  if (state_ == CdAudioState::Playing) frame_ = HeardFrame();
  TearDown();
  if (state_ != CdAudioState::Error) state_ = CdAudioState::NoStatus;
  return CdError::None;
}

CdError GstCdAudioOutput::Query(CdAudioState& state, uint32_t& frame) {
  ReadMessages();
  if (state_ == CdAudioState::Playing) frame_ = HeardFrame();
  state = state_;
  frame = frame_;
  // A bus error is returned as Io exactly once; later queries still show the Error state.
  if (errorUnreported_) {
    errorUnreported_ = false;
    return CdError::Io;
  }
  return CdError::None;
}

// Falls back to frame_ while settling, without a pipeline, or when the position query fails.
// Otherwise frames after the base are added to baseFrame_. The result is kept at or above
// fromFrame_, and reaching toFrame_ ends playback.
uint32_t GstCdAudioOutput::HeardFrame() {
  gint64 position = 0;
  if (settling_ || !pipeline_ ||
      !gst_element_query_position(pipeline_->pipeline, GST_FORMAT_TIME, &position) || position < 0)
    return frame_;
  const uint64_t frames =
      gst_util_uint64_scale(static_cast<guint64>(position), kCdFramesPerSecond, GST_SECOND);
  // With base 150, fromFrame_ 1650 and a position worth 1400 frames, the result is max(1550, 1650)
  // = 1650.
  const uint64_t heard = std::max<uint64_t>(baseFrame_ + frames, fromFrame_);
  if (heard < toFrame_) return static_cast<uint32_t>(heard);
  // The end: a source that does not stop by itself is stopped here.
  TearDown();
  state_ = CdAudioState::Completed;
  return toFrame_;
}

// Pops only error, end-of-stream and async-done messages and never blocks. The loop ends when the
// bus is empty or when a message has torn the pipeline down, so nothing after an end or error is
// read.
void GstCdAudioOutput::ReadMessages() {
  while (pipeline_) {
    GstMessage* message = gst_bus_pop_filtered(
        pipeline_->bus,
        static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS | GST_MESSAGE_ASYNC_DONE));
    if (message == nullptr) return;
    switch (GST_MESSAGE_TYPE(message)) {
      // The start or seek has reached the sink, so positions are now current.
      case GST_MESSAGE_ASYNC_DONE: settling_ = false; break;
      case GST_MESSAGE_EOS:
        TearDown();
        state_ = CdAudioState::Completed;
        frame_ = toFrame_;
        break;
      case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        errorText_ = std::string("The CD's sound stopped: ") +
                     (error != nullptr ? error->message : "GStreamer failed") + ".";
        // The debug detail goes only to the trace log, not into the user's text.
        SONARIUM_TRACE(errorText_ + (debug != nullptr ? std::string(" ") + debug : ""));
        if (error != nullptr) g_error_free(error);
        g_free(debug);
        TearDown();
        state_ = CdAudioState::Error;
        errorUnreported_ = true;
        break;
      }
      default: break;
    }
    gst_message_unref(message);
  }
}

// "Analog" gets the drive unwrapped. Otherwise the environment variable's presence chooses the
// tone over the disc, and missing GStreamer parts are logged before falling back to the plain
// drive.
std::unique_ptr<CdBackend> CreatePlayerCdBackend(Clock& clock, std::string_view playbackSetting) {
  std::unique_ptr<CdBackend> drive = CreateCdBackend(clock);
  if (ParseCdPlayback(playbackSetting) == CdPlayback::Analog) return drive;
  const auto source = std::getenv(kSimulatedCdVariable) != nullptr ? GstCdAudioOutput::Source::Tone
                                                                   : GstCdAudioOutput::Source::Disc;
  std::string problem;
  if (!GstCdAudioOutput::Available(source, "autoaudiosink", &problem)) {
    SONARIUM_TRACE("CD playback through the drive: " + problem);
    return drive;
  }
  return std::make_unique<DigitalCdBackend>(std::move(drive),
                                            std::make_unique<GstCdAudioOutput>(source));
}

}  // namespace sonarium
