#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need, when they are missing.
# Runs as root, or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config     # toolchain
  libicu-dev zlib1g-dev                            # core: collation, code pages, CRC-32
  qt6-base-dev qt6-base-dev-tools libgl-dev        # desktop program
  libgstreamer1.0-dev gstreamer1.0-plugins-base    # CD sound: GStreamer, cdparanoiasrc, audiotestsrc (tests)
  gstreamer1.0-plugins-good                        # CD sound: autoaudiosink into the desktop's sound server
  libtag1-dev                                      # desktop program: tags of audio files (New Volume from Folder)
  sox                                              # tests: makes the audio files whose tags are read
  fonts-liberation2 fonts-dejavu-core              # stable rendering of lists and listings
  poppler-utils                                    # tests: pdftotext reads the listings sonarium-cli prints
  libgtest-dev libgmock-dev                        # tests
  libdiscid-dev                                    # tests: reference for CDDB disc ids
  libcddb2-dev                                     # tests: an independent CDDB client checks the fake server
  libbenchmark-dev libsqlite3-dev                  # benchmarks (SQLite only as a reference)
  clang libclang-rt-14-dev                         # fuzz targets (libFuzzer)
  xvfb xauth xdotool                               # a real window: screenshots, tests that type and click through the X server
  desktop-file-utils appstream shared-mime-info    # tests: the installed desktop entry, metadata and file types
  groff-base                                       # tests: the manual pages render and match --help
  dbus-daemon                                      # tests: a private session bus for the player adapters
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
