// New Volume from Folder through the window: the Edit menu's item, the folder's files read with
// TagLib, the volume dialog's folder mode cancelled (nothing added) and confirmed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <string>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

#include "app/MainWindow.h"
#include "app/support/WindowFixture.h"
#include "exchange/PlayTracks.h"
#include "library/LibraryDB.h"
#include "views/ColumnTable.h"

namespace sonarium::test {
namespace {

class MainWindowFolderTest : public WindowTest {
 protected:
  // Half a second of a tone, made by sox, with the tags given (none when title is null).
  void MakeFile(const std::string& path, const char* title, unsigned track) {
    const std::string command = "sox -n -r 8000 -c 1 '" + path + "' synth 0.5 sine 440";
    ASSERT_EQ(std::system(command.c_str()), 0) << "sox could not write " << path;
    if (title == nullptr) return;
    TagLib::FileRef file(path.c_str());
    ASSERT_FALSE(file.isNull());
    file.tag()->setTitle(title);
    file.tag()->setArtist("ELO");
    file.tag()->setAlbum("Out of the Blue");
    file.tag()->setGenre("Rock");
    file.tag()->setYear(1977);
    file.tag()->setTrack(track);
    ASSERT_TRUE(file.save());
  }

  // Edit > New Volume from Folder..., clicked as the user clicks it; onDialog answers the volume
  // dialog once it is the active modal window.
  static void ChooseFromEditMenu(TMainForm& w, const std::function<void(QWidget*)>& onDialog,
                                 bool& answered) {
    QTimer timer;
    answered = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr) return;
      if (answered || dialog->windowTitle() != QStringLiteral("Add New Volume from Folder")) {
        // Any other window (a New Track after the volume, say) fails the test instead of
        // waiting for an answer forever.
        ADD_FAILURE() << "unexpected window " << dialog->windowTitle().toStdString();
        if (auto* other = qobject_cast<QDialog*>(dialog)) other->reject();
        return;
      }
      answered = true;
      onDialog(dialog);
    });
    timer.start(10);
    auto* edit = w.findChild<QMenu*>(QStringLiteral("EditMenu"));
    ASSERT_NE(edit, nullptr);
    QMenuBar* bar = w.menuBar();
    const QPoint title = bar->mapTo(&w, bar->actionGeometry(edit->menuAction()).center());
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, title);
    for (int i = 0; i < 100 && !edit->isVisible(); ++i) QTest::qWait(10);
    ASSERT_TRUE(edit->isVisible());
    QAction* item = w.Action(MainAction::EditNewVolumeFromFolder);
    ASSERT_TRUE(item->isEnabled());
    QTest::mouseClick(edit->windowHandle(), Qt::LeftButton, {},
                      edit->actionGeometry(item).center());
    // The menu runs the command as the click ends; a dialog still open is waited for.
    for (int i = 0; i < 300 && !answered && QApplication::activeModalWidget() != nullptr; ++i)
      QTest::qWait(10);
  }
};

TEST_F(MainWindowFolderTest, AFolderBecomesAVolumeWithLinkedTracksOnlyWhenConfirmed) {
  const std::string folder = dir_.Path() + "Out of the Blue";
  ASSERT_EQ(std::system(("mkdir '" + folder + "'").c_str()), 0);
  MakeFile(folder + "/b.flac", "It's Over", 2);
  MakeFile(folder + "/a.flac", "Turn to Stone", 1);
  MakeFile(folder + "/Mr. Blue Sky.ogg", nullptr, 0);
  int asked = 0;
  chooseAudioFolder_ = [&] {
    ++asked;
    return folder;
  };
  auto window = Start(MakeLibrary("music.RLF", {{"ABBA", "Waterloo", 170}}));
  LibraryDB& library = window->Library();
  bool answered = false;

  ChooseFromEditMenu(
      *window, [](QWidget* d) { QTest::keyClick(d->windowHandle(), Qt::Key_Escape); }, answered);
  ASSERT_TRUE(answered);
  EXPECT_EQ(asked, 1);
  window->RunPendingWork();
  EXPECT_EQ(library.VolumeCount(), 1u);  // cancelled: nothing added
  EXPECT_EQ(library.TrackCount(), 1u);
  // The untagged file was named, not guessed silently.
  ASSERT_FALSE(prompts_.Shown().empty());
  EXPECT_EQ(prompts_.Shown().back().title, "Files of the Folder");
  EXPECT_NE(prompts_.Shown().back().text.find(
                "Mr. Blue Sky.ogg: no tags; the title is taken from the file name"),
            std::string::npos);

  QApplication::setActiveWindow(window.get());
  ChooseFromEditMenu(
      *window, [](QWidget* d) { QTest::keyClick(d->windowHandle(), Qt::Key_Return); }, answered);
  ASSERT_TRUE(answered);
  window->RunPendingWork();
  ASSERT_EQ(library.VolumeCount(), 2u);
  ASSERT_EQ(library.TrackCount(), 4u);
  const uint32_t volume = window->Pages().CurrentVolume();
  sVolumeRec v;
  library.ReadVolume(library.VolumeById(volume), v);
  EXPECT_EQ(v.artist, "ELO");
  EXPECT_EQ(v.title, "Out of the Blue");
  EXPECT_EQ(v.category, "Rock");
  EXPECT_EQ(v.mediaFormat, "Audio Files");
  EXPECT_EQ(window->ActivePage(), MainPage::VolumeContents);
  library.SelectVolume(volume);
  ASSERT_EQ(library.ContentsCount(), 3u);
  std::vector<std::string> titles, paths;
  for (uint32_t p = 1; p <= library.ContentsCount(); ++p) {
    const DTrec* t = library.ContentsAt(p);
    titles.push_back(std::string(library.TrackTitles().TextOf(t->title)));
    paths.push_back(AudioFilePath(library, *t));
  }
  // The file without a track number comes last.
  EXPECT_EQ(titles, (std::vector<std::string>{"Turn to Stone", "It's Over", "Mr. Blue Sky"}));
  EXPECT_EQ(paths, (std::vector<std::string>{folder + "/a.flac", folder + "/b.flac",
                                             folder + "/Mr. Blue Sky.ogg"}));
  Stop(window);
}

// What the tags say beyond the titles: the composer and the comment go into Composer and Notes
// (the comment's lines kept, cut at 500 characters), the first of two genres is the category,
// and a volume of a format without location index shows no location anywhere.
TEST_F(MainWindowFolderTest, ComposerCommentAndFirstGenreAreTakenAndNoLocationIsShown) {
  const std::string folder = dir_.Path() + "Tags";
  ASSERT_EQ(std::system(("mkdir '" + folder + "'").c_str()), 0);
  MakeFile(folder + "/1.flac", "Turn to Stone", 1);
  MakeFile(folder + "/0.flac", "Unnumbered", 0);
  {
    TagLib::FileRef file((folder + "/1.flac").c_str());
    ASSERT_FALSE(file.isNull());
    TagLib::PropertyMap properties = file.file()->properties();
    properties.replace("GENRE", TagLib::StringList(TagLib::String("Post-Rock")).append("Ambient"));
    properties.replace("COMPOSER", TagLib::StringList(TagLib::String("Jeff Lynne")));
    properties.replace("COMMENT", TagLib::StringList(TagLib::String("Munich\nMusicland " +
                                                                    std::string(600, 'x'))));
    file.file()->setProperties(properties);
    ASSERT_TRUE(file.save());
  }
  chooseAudioFolder_ = [&] { return folder; };
  auto window = Start(dir_.File("none.RLF"));
  bool answered = false;
  ChooseFromEditMenu(
      *window, [](QWidget* d) { QTest::keyClick(d->windowHandle(), Qt::Key_Return); }, answered);
  ASSERT_TRUE(answered);
  window->RunPendingWork();
  LibraryDB& library = window->Library();
  ASSERT_EQ(library.TrackCount(), 2u);
  const uint32_t volume = window->Pages().CurrentVolume();
  sVolumeRec v;
  library.ReadVolume(library.VolumeById(volume), v);  // gives the format its prefix
  EXPECT_EQ(v.category, "Post-Rock");
  library.SelectVolume(volume);
  const DTrec* first = library.ContentsAt(1);
  ASSERT_NE(first, nullptr);
  sTrackRec t;
  library.ReadTrack(first, t);
  EXPECT_EQ(t.title, "Turn to Stone");
  EXPECT_EQ(t.category, "Post-Rock");
  EXPECT_EQ(t.composer, "Jeff Lynne");
  EXPECT_EQ(t.notes, "Munich\\nMusicland " + std::string(500 - 17, 'x'));
  window->ShowPage(MainPage::VolumeContents);
  window->RunPendingWork();
  EXPECT_EQ(Cell(*window, MainPage::VolumeContents, 1, kColTrackTitle), "Turn to Stone");
  EXPECT_EQ(Cell(*window, MainPage::VolumeContents, 2, kColTrackTitle), "Unnumbered");
  for (MainPage page : {MainPage::Tracks, MainPage::VolumeContents}) {
    window->ShowPage(page);
    window->RunPendingWork();
    for (int row = 1; row <= 2; ++row)
      EXPECT_EQ(Cell(*window, page, row, kColLocation), "") << static_cast<int>(page) << row;
  }
  Stop(window);
}

TEST_F(MainWindowFolderTest, AFolderWithoutAudioFilesIsReportedAndOpensNoDialog) {
  chooseAudioFolder_ = [&] { return dir_.Path(); };
  auto window = Start(MakeLibrary("music.RLF", {{"ABBA", "Waterloo", 170}}));
  bool answered = false;
  prompts_.Forget();
  ChooseFromEditMenu(
      *window, [](QWidget* d) { QTest::keyClick(d->windowHandle(), Qt::Key_Escape); }, answered);
  EXPECT_FALSE(answered);
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "New Volume from Folder");
  EXPECT_NE(prompts_.Shown()[0].text.find("holds no audio files"), std::string::npos);
  EXPECT_EQ(window->Library().VolumeCount(), 1u);
  Stop(window);
}

}  // namespace
}  // namespace sonarium::test
