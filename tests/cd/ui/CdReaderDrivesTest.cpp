// The CD page with two drives, on the offscreen platform: the selector offers their device paths
// and starts on the configured one; the drive the user picks is the one whose disc the page shows,
// and it becomes the configured drive.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWindow>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cd/CdPageRig.h"
#include "cd/ui/CdTrackGrid.h"
#include "cd/ui/TCDreader.h"

namespace sonarium::test {
namespace {

// Two simulated drives at device paths, each with a disc of its own.
class TwoDrives final : public CdBackend {
 public:
  static constexpr const char* kPaths[2] = {"/dev/sr0", "/dev/sr1"};

  TwoDrives(Clock& clock, const char* disc0, const char* disc1) {
    const char* discs[2] = {disc0, disc1};
    for (int i = 0; i < 2; ++i) {
      drives_[i] = std::make_unique<SimulatedCdBackend>(clock);
      CdToc toc;
      EXPECT_FALSE(ParseSimulatedDisc(discs[i], toc));
      drives_[i]->InsertDisc(toc);
    }
  }

  std::vector<std::string> FindDrives() override { return {kPaths[0], kPaths[1]}; }
  CdError Open(const std::string& drive) override {
    Current().Close();
    current_ = drive == kPaths[1] ? 1 : 0;
    return Current().Open(SimulatedCdBackend::kDriveName);
  }
  void Close() override { Current().Close(); }
  bool IsOpen() const override { return drives_[current_]->IsOpen(); }
  CdError ReadToc(CdToc& toc) override { return Current().ReadToc(toc); }
  CdError QueryDrive(CdDriveState& state) override { return Current().QueryDrive(state); }
  CdError QueryAudio(CdAudioState& state, uint32_t& frame) override {
    return Current().QueryAudio(state, frame);
  }
  CdError Play(uint32_t fromFrame, uint32_t toFrame) override {
    return Current().Play(fromFrame, toFrame);
  }
  CdError Pause() override { return Current().Pause(); }
  CdError Stop() override { return Current().Stop(); }
  CdError Eject() override { return Current().Eject(); }
  CdError CloseTray() override { return Current().CloseTray(); }
  std::string LastErrorText() const override { return drives_[current_]->LastErrorText(); }

 private:
  SimulatedCdBackend& Current() { return *drives_[current_]; }

  std::array<std::unique_ptr<SimulatedCdBackend>, 2> drives_;
  int current_ = 0;
};

TEST(CdReaderDrivesTest, TheSelectorOffersEachDriveAndThePageShowsTheDiscOfTheOneChosen) {
  TempDir dir;
  ScriptedPrompts prompts;
  // Neither disc is known here: the offer to ask the server is declined for each.
  prompts.Answer(PromptAnswer::No);
  prompts.Answer(PromptAnswer::No);
  LibraryDB library{prompts, SystemClock(), dir.Path()};
  FakePageHost host;
  host.settings[cd_setting::kCurrentServer] = "127.0.0.1:9";  // never reached: access is off
  host.settings[cd_setting::kDrive] = TwoDrives::kPaths[1];
  TCDreader reader(
      CdReaderParts{std::make_unique<TwoDrives>(SystemClock(), "toc 1 3 48150 150 15150 27150\n",
                                                "toc 1 5 60150 150 10150 20150 30150 40150\n"),
                    library, prompts, SystemClock(), host, dir.File("cdplayer.ini"), "test"});
  reader.resize(900, 600);
  reader.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&reader));

  QComboBox* select = reader.DriveSelect();
  ASSERT_TRUE(select->isVisible());
  ASSERT_EQ(select->count(), 2);
  EXPECT_EQ(select->itemText(0), "/dev/sr0");
  EXPECT_EQ(select->itemText(1), "/dev/sr1");
  EXPECT_EQ(select->currentIndex(), 1);  // the configured drive
  EXPECT_TRUE(QTest::qWaitFor([&] { return reader.Grid().TrackRows() == 5; }, 3000));

  // The user opens the list and clicks the other drive.
  QTest::mouseClick(reader.windowHandle(), Qt::LeftButton, {},
                    select->mapTo(&reader, select->rect().center()));
  QAbstractItemView* list = select->view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
  const QRect item = list->visualRect(list->model()->index(0, 0));
  QTest::mouseClick(list->window()->windowHandle(), Qt::LeftButton, {},
                    list->viewport()->mapTo(list->window(), item.center()));

  EXPECT_TRUE(QTest::qWaitFor([&] { return reader.Grid().TrackRows() == 3; }, 3000));
  EXPECT_EQ(select->currentIndex(), 0);
  EXPECT_EQ(host.settings[cd_setting::kDrive], "/dev/sr0");
  for (const ShownPrompt& shown : prompts.Shown())
    EXPECT_EQ(shown.title, "CD not in your local database") << shown.text;
}

}  // namespace
}  // namespace sonarium::test
