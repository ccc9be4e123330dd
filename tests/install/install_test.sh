#!/bin/sh
# The installation: "cmake --install" into a temporary root (DESTDIR) lays the program out as a
# Linux desktop program, its desktop entry and metadata pass the freedesktop validators, and the
# installed programs run from there on their own installed files.
# install_test.sh BUILD_DIR
set -u
build=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  printf '%s\n' "FAIL: $*" >&2
  exit 1
}
for tool in desktop-file-validate appstreamcli update-mime-database groff; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"
root=$work/root/usr
id=org.sonarium.Sonarium

for file in bin/sonarium bin/sonarium-cli share/sonarium/Example.RLF \
  share/sonarium/manual/index.html share/sonarium/manual/concepts.html \
  share/sonarium/manual/images/tracks.png share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/mime/packages/$id.xml \
  share/icons/hicolor/scalable/apps/$id.svg share/man/man1/sonarium.1 \
  share/man/man1/sonarium-cli.1; do
  [ -s "$root/$file" ] || fail "not installed: $file"
done
for size in 16 22 24 32 48 64 128 256 512; do
  png=$root/share/icons/hicolor/${size}x$size/apps/$id.png
  [ -s "$png" ] || fail "no ${size}px icon"
  # The PNG header's width and height (big-endian, bytes 17 to 24) are the folder's size.
  set -- $(od -An -tu1 -j16 -N8 "$png")
  width=$(($1 * 16777216 + $2 * 65536 + $3 * 256 + $4))
  height=$(($5 * 16777216 + $6 * 65536 + $7 * 256 + $8))
  [ "$width $height" = "$size $size" ] || fail "$png is ${width}x$height"
done
[ -x "$root/bin/sonarium" ] && [ -x "$root/bin/sonarium-cli" ] || fail "the programs are not executable"

desktop-file-validate "$root/share/applications/$id.desktop" >"$work/desktop.log" 2>&1 ||
  fail "desktop-file-validate: $(cat "$work/desktop.log")"
[ ! -s "$work/desktop.log" ] || fail "desktop-file-validate: $(cat "$work/desktop.log")"
appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/as.log")"
# The entry starts the installed program and shows the installed icon.
grep -qx "Exec=sonarium %f" "$root/share/applications/$id.desktop" || fail "Exec line"
grep -qx "Icon=$id" "$root/share/applications/$id.desktop" || fail "Icon line"

# The MIME types compile, and the file names map to them.
update-mime-database "$root/share/mime" >"$work/mime.log" 2>&1 || fail "update-mime-database: $(cat "$work/mime.log")"
for glob in "application/x-sonarium-library:\*.rlf" "application/x-sonarium-legacy-library:\*.ldb" \
  "application/x-sonarium-playlist:\*.snp"; do
  grep -q ":$glob\$" "$root/share/mime/globs2" || fail "globs2 lacks $glob"
done
# Every type the desktop entry opens is defined.
for type in $(sed -n 's/^MimeType=//p' "$root/share/applications/$id.desktop" | tr ';' ' '); do
  [ -f "$root/share/mime/$type.xml" ] || fail "the entry opens $type, which is not defined"
done

for page in sonarium sonarium-cli; do
  warnings=$(groff -ww -z -man "$root/share/man/man1/$page.1" 2>&1)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done

# The installed program, offscreen, opens the installed example library (no library named, no
# settings yet) and draws its window.
export QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  XDG_STATE_HOME="$work/state"
"$root/bin/sonarium" --screenshot "$work/shot.png" >"$work/program.log" 2>&1 ||
  fail "the installed program failed: $(cat "$work/program.log")"
[ "$(od -An -c -j1 -N3 "$work/shot.png" | tr -d ' ')" = PNG ] || fail "the screenshot is no PNG"
trace=$work/state/sonarium/trace.log
grep -qF "Initial file to open = $root/share/sonarium/Example.RLF" "$trace" ||
  fail "the installed example library was not the one opened: $(grep 'Initial file' "$trace")"
! grep -q "Initial file not opened" "$trace" || fail "$(grep 'Initial file not opened' "$trace")"

# The installed command-line tool reads the installed example library.
"$root/bin/sonarium-cli" info "$root/share/sonarium/Example.RLF" >"$work/info.txt" 2>"$work/info.err" ||
  fail "sonarium-cli info: $(cat "$work/info.err")"
[ ! -s "$work/info.err" ] || fail "sonarium-cli info complained: $(cat "$work/info.err")"
grep -Eq '^volumes: [1-9][0-9]*$' "$work/info.txt" || fail "no volumes: $(cat "$work/info.txt")"
grep -Eq '^tracks: [1-9][0-9]*$' "$work/info.txt" || fail "no tracks: $(cat "$work/info.txt")"
echo PASS
