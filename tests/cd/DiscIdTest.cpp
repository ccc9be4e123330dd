// The disc id, the offsets and the media id, checked against published values and libdiscid.
#include <gtest/gtest.h>

#include <discid/discid.h>

#include <memory>
#include <random>

#include "cd/CDinfo.h"
#include "cd/DiscNumbers.h"
#include "cd/XmcdText.h"
#include "cd/CdTestDrive.h"

namespace sonarium::test {
namespace {

// The table of contents of libdiscid's own test, and the freedb id it expects.
constexpr const char* kLibdiscidToc =
    "1 22 303602 150 9700 25887 39297 53795 63735 77517 94877 107270 123552 135522 148422 "
    "161197 174790 192022 205545 218010 228700 239590 255470 266932 288750";

struct Reference {
  std::string id;
  std::vector<uint32_t> offsets;
  uint32_t seconds = 0;
};

// What libdiscid computes for an all-audio disc.
Reference LibdiscidReference(const CdToc& toc) {
  std::unique_ptr<DiscId, void (*)(DiscId*)> disc(discid_new(), discid_free);
  int offsets[100] = {};
  offsets[0] = static_cast<int>(toc.leadOutFrame);
  for (const CdTocTrack& track : toc.tracks)
    offsets[track.number] = static_cast<int>(track.startFrame);
  EXPECT_TRUE(discid_put(disc.get(), toc.firstTrack, toc.lastTrack, offsets))
      << discid_get_error_msg(disc.get());
  Reference reference;
  reference.id = discid_get_freedb_id(disc.get());
  for (int n = toc.firstTrack; n <= toc.lastTrack; ++n)
    reference.offsets.push_back(static_cast<uint32_t>(discid_get_track_offset(disc.get(), n)));
  reference.seconds = static_cast<uint32_t>(discid_get_sectors(disc.get())) / 75;
  return reference;
}

struct Identified {
  uint32_t discId = 0;
  uint32_t mediaId = 0;
  std::vector<uint32_t> offsets;
  uint32_t seconds = 0;
  std::string query;
};

// The disc put in the simulated drive and read the way the player reads it.
Identified ReadThroughDrive(const CdToc& toc) {
  CdTestDrive drive(toc);
  CDinfo info(drive.device);
  Identified result;
  result.discId = info.ReadDisc();
  result.mediaId = info.MediaId();
  for (int n = 1; n <= info.TrackCount(); ++n) result.offsets.push_back(info.FrameOffset(n));
  result.seconds = info.DiscSeconds();
  result.query = info.QueryCommand();
  return result;
}

TEST(DiscId, LibdiscidTestDiscGivesItsPublishedId) {
  const Identified disc = ReadThroughDrive(MakeToc(kLibdiscidToc));
  EXPECT_EQ(DiscIdText(disc.discId), "370fce16");
  EXPECT_EQ(disc.offsets.front(), 150u);
  EXPECT_EQ(disc.offsets.back(), 288750u);
  EXPECT_EQ(disc.seconds, 303602u / 75);
  EXPECT_EQ(disc.query,
            "cddb query 370fce16 22 150 9700 25887 39297 53795 63735 77517 94877 107270 123552 "
            "135522 148422 161197 174790 192022 205545 218010 228700 239590 255470 266932 "
            "288750 4048");
}

TEST(DiscId, MillisecondTablesGiveTheValuesOfTheWindowsProgram) {
  // One track at 2000 ms of 180000 ms: the worked example of the disc id arithmetic.
  const DiscNumbers one = ComputeDiscNumbers({2000}, {180000});
  EXPECT_EQ(one.discId, 0x0200B401u);
  EXPECT_EQ(one.frameOffsets, std::vector<uint32_t>{150});
  EXPECT_EQ(one.discSeconds, 182u);
  EXPECT_EQ(one.playingSeconds, 180u);
  EXPECT_EQ(one.trackSeconds, std::vector<uint32_t>{180});

  // Start seconds 1234 add 1+2+3+4 to the checksum; a start at 0 seconds adds nothing.
  const DiscNumbers digits = ComputeDiscNumbers({0, 1234000}, {1234000, 60000});
  EXPECT_EQ(digits.discId >> 24, 10u);
  EXPECT_EQ(ComputeDiscNumbers({}, {}).discId, 0u);
}

TEST(DiscId, DataTrackAfterTheAudioTakesNoPart) {
  // An enhanced CD: audio tracks 1 and 2, then data. The id is that of the two audio tracks with
  // the data track's start as lead-out.
  const Identified enhanced = ReadThroughDrive(MakeToc("1 3 90000 150 15000 30000", {3}));
  const Reference audioOnly = LibdiscidReference(MakeToc("1 2 30000 150 15000"));
  EXPECT_EQ(DiscIdText(enhanced.discId), audioOnly.id);
  EXPECT_EQ(enhanced.offsets, audioOnly.offsets);
  EXPECT_EQ(enhanced.seconds, audioOnly.seconds);
}

TEST(DiscId, DiscWithoutAudioHasNoId) {
  const Identified data = ReadThroughDrive(MakeToc("1 1 90000 150", {1}));
  EXPECT_NE(data.mediaId, 0u);
  EXPECT_EQ(data.discId, 0u);
  EXPECT_EQ(data.query, "");
}

// Many random all-audio discs: the Windows arithmetic over the simulated drive must agree with
// libdiscid's freedb id, offsets and length on every one.
TEST(DiscId, AgreesWithLibdiscidOnRandomDiscs) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 3000; ++round) {
    // libdiscid's freedb id assumes the disc starts at track 1, as audio CDs do.
    const int first = 1;
    const int count = std::uniform_int_distribution<int>(1, 99)(random);
    // Track lengths from a single frame up; short ones probe the rounding at every remainder.
    const uint32_t longest = std::max<uint32_t>(3, 400000 / static_cast<uint32_t>(count));
    std::uniform_int_distribution<uint32_t> length(1, longest);
    std::uniform_int_distribution<uint32_t> tiny(1, 4);
    CdToc toc;
    toc.firstTrack = first;
    toc.lastTrack = first + count - 1;
    uint32_t frame = std::uniform_int_distribution<uint32_t>(0, 20000)(random);
    for (int n = first; n <= toc.lastTrack; ++n) {
      toc.tracks.push_back({n, frame, false});
      frame += round % 3 == 0 ? tiny(random) : length(random);
    }
    toc.leadOutFrame = frame;
    const Reference reference = LibdiscidReference(toc);
    const Identified ours = ReadThroughDrive(toc);
    ASSERT_EQ(DiscIdText(ours.discId), reference.id) << "round " << round;
    ASSERT_EQ(ours.offsets, reference.offsets) << "round " << round;
    ASSERT_EQ(ours.seconds, reference.seconds) << "round " << round;
  }
}

TEST(MediaId, SumsTrackAddressesAsTheWindowsDriverDid) {
  // 0:02:00, 3:20:00 and 6:40:01: (M << 16 | S << 8 | F) summed.
  EXPECT_EQ(MediaIdentity(MakeToc("1 3 40000 150 15000 30001")),
            0x000200u + 0x031400u + 0x062801u);
  // Data tracks count too.
  EXPECT_EQ(MediaIdentity(MakeToc("1 3 40000 150 15000 30001", {3})),
            0x000200u + 0x031400u + 0x062801u);
  // Fewer than 3 tracks: the first track's F and the disc's length in frames are added.
  // 182 frames = 0:02:32.
  EXPECT_EQ(MediaIdentity(MakeToc("1 1 13651 182")), 0x000220u + 32u + (13651u - 182u));
  EXPECT_EQ(MediaIdentity(MakeToc("1 2 20000 182 10000")),
            0x000220u + 0x020D19u + 32u + (20000u - 182u));
}

}  // namespace
}  // namespace sonarium::test
