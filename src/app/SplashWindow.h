#pragma once
// The start-up banner: the program's name over a music-stave motif, shown while the first library
// opens and closed by the main window once it has been up long enough.
#include <QSplashScreen>

namespace sonarium {

class SplashWindow final : public QSplashScreen {
 public:
  SplashWindow();
  static QPixmap Banner();
};

// The banner text of the Volume Contents heading when no volume is current.
inline constexpr const char* kBannerText = "Sonarium - your music collection";

}  // namespace sonarium
