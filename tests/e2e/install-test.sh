#!/usr/bin/env bash
# Installs the built program into a staging folder and checks what a desktop
# gets: the program and its bin/ link, the help file and the manual's web
# pages beside the program, a valid .desktop file, the icon and valid
# AppStream metainfo, and what Debian asks of a package: the copyright file,
# the changelog, a manual page, and a package lintian finds no error or
# warning in. On an X display it then starts the program both from the
# build tree and through the staged bin/ link and chooses Help > Manual: each
# must ask the desktop to open the TessaplayDevo.chm of its own folder when an
# application for it is installed, and the manual's index page beside the
# program when none is.
#
#   install-test.sh BUILD_DIR HELP_FILE_BUILT(ON|OFF)
set -uo pipefail

build=${1:?build folder}
help_built=${2:?ON or OFF}

failures=0
pass() { echo "ok - $*"; }
fail() { echo "not ok - $*"; failures=$((failures + 1)); }
check() { # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

work=$(mktemp -d /tmp/tessaplay-install-test.XXXXXX)
program_pid=
cleanup() {
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

stage="$work/stage"
if ! cmake --install "$build" --prefix "$stage" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install into a staging folder"
  exit 1
fi
pass "cmake --install into a staging folder"

id=org.tessaplay.Devo
program="$stage/lib/tessaplay-devo/TessaplayDevo"
help="$stage/share/tessaplay-devo/TessaplayDevo.chm"
desktop="$stage/share/applications/$id.desktop"
icon="$stage/share/icons/hicolor/scalable/apps/$id.svg"
metainfo="$stage/share/metainfo/$id.metainfo.xml"

# The program and the link users start it by.
check "the program is an executable file in lib/tessaplay-devo" \
  test -f "$program" -a ! -L "$program" -a -x "$program"
check "bin/TessaplayDevo is a relative link to the program" \
  test -L "$stage/bin/TessaplayDevo" -a "$(readlink "$stage/bin/TessaplayDevo")" = ../lib/tessaplay-devo/TessaplayDevo
check "bin/TessaplayDevo reaches the program" \
  test "$(readlink -f "$stage/bin/TessaplayDevo")" = "$(readlink -f "$program")"

# The help file: in share/, linked beside the program, the manual that was built.
if [[ "$help_built" == ON ]]; then
  check "the help file is in share/tessaplay-devo" test -f "$help" -a ! -L "$help"
  check "the help file is a compiled HTML help file" test "$(head -c 4 "$help" 2>/dev/null)" = ITSF
  check "the help file is the one built beside the program in the build tree" \
    cmp -s "$help" "$build/TessaplayDevo.chm"
  check "TessaplayDevo.chm beside the program reaches the help file" \
    test "$(readlink -f "$stage/lib/tessaplay-devo/TessaplayDevo.chm")" = "$(readlink -f "$help")"
else
  echo "# no CHM compiler at build time: the help file is not installed"
  check "no dangling help link without a help file" test ! -e "$stage/lib/tessaplay-devo/TessaplayDevo.chm" -a ! -L "$stage/lib/tessaplay-devo/TessaplayDevo.chm"
fi

# The manual as web pages: in share/tessaplay-devo (share/doc may be left out
# by an administrator), linked beside the program, and a copy beside the
# program in the build tree; the pages of docs/manual, all of them.
manual="$stage/share/tessaplay-devo/manual"
same_pages() { # same_pages FOLDER
  diff -r -x '*.hh?' "$(dirname "$0")/../../docs/manual" "$1" >/dev/null
}
check "the manual's pages are in share/tessaplay-devo/manual" test -f "$manual/index.html" -a ! -L "$manual"
check "the installed pages are those of docs/manual" same_pages "$manual"
check "manual beside the program reaches the installed pages" \
  test "$(readlink -f "$stage/lib/tessaplay-devo/manual")" = "$(readlink -f "$manual")"
check "the build tree has the pages beside the program" same_pages "$build/manual"
# Every link between the pages, and every anchor it names, is there.
broken_links() { # broken_links FOLDER
  local page link target anchor
  for page in "$1"/*.html; do
    for link in $(grep -oE 'href="[^":]*"' "$page" | sed 's/^href="//; s/"$//'); do
      target=${link%%#*}
      target=${target:-$(basename "$page")}
      anchor=${link#"$target"}
      anchor=${anchor#\#}
      if [[ ! -f "$1/$target" ]] || { [[ -n "$anchor" ]] && ! grep -q "name=\"$anchor\"" "$1/$target"; }; then
        echo "$(basename "$page"):$link"
      fi
    done
  done
}
broken=$(broken_links "$manual")
check "every link between the manual's pages leads to an installed page${broken:+: $broken}" test -z "$broken"

# Desktop entry, icon and metainfo, as validated by the freedesktop tools.
desktop_value() { sed -n "s/^$1=//p" "$desktop" | head -1; }
check "the desktop file is installed as $id.desktop" test -f "$desktop"
check "desktop-file-validate accepts the desktop file" desktop-file-validate "$desktop"
exec_line=$(desktop_value Exec)
check "the desktop file starts the installed program" test -x "$stage/bin/${exec_line%% *}"
check "the desktop file passes the chosen files to the program (%F)" test "$exec_line" = "TessaplayDevo %F"
check "the desktop file names the installed icon" test "$(desktop_value Icon)" = "$id"
check "the desktop file's categories" test "$(desktop_value Categories)" = "AudioVideo;Video;Player;"
check "the icon is in the hicolor theme as scalable SVG" test -f "$icon"
check "the icon is well-formed SVG" bash -c "xmllint --noout '$icon' && grep -q '<svg' '$icon'"
check "the metainfo is installed" test -f "$metainfo"
check "appstreamcli validate --no-net accepts the metainfo" appstreamcli validate --no-net "$metainfo"
check "the metainfo describes the installed desktop file" \
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"

# What Debian asks of every package, in share/doc only what may be left out.
doc="$stage/share/doc/tessaplay-devo"
page="$stage/share/man/man1/TessaplayDevo.1.gz"
check "share/doc/tessaplay-devo holds the copyright file and the changelog, and nothing the program needs" \
  test "$(cd "$stage/share/doc" && find . ! -type d | sort | tr '\n' ' ')" = \
  "./tessaplay-devo/changelog.Debian.gz ./tessaplay-devo/copyright "
check "the copyright file is machine-readable (DEP-5) and covers every file" \
  bash -c "head -1 '$doc/copyright' | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
           grep -qx 'Files: \*' '$doc/copyright'"
check "the changelog is compressed without a time stamp" \
  bash -c "gzip -t '$doc/changelog.Debian.gz' && test \"\$(od -An -tu4 -j4 -N4 '$doc/changelog.Debian.gz' | tr -d ' ')\" = 0"
check "the manual page is installed in section 1, compressed" gzip -t "$page"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
check "the manual page renders without a warning${man_warnings:+: $man_warnings}" test -z "$man_warnings"
man_text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
# Every option the program lists, asked without a display as a packager's
# build machine has none.
help_options=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
check "the program lists its options without a display" test -n "$help_options"
for option in $help_options; do
  check "the manual page documents $option" grep -qe "$option" <<<"$man_text"
done
check "the manual page names the installed manual's folder" grep -q "/usr/share/tessaplay-devo/manual" <<<"$man_text"

# The Debian package: the same files under /usr, with dependencies on the
# libraries the program links and the GStreamer plug-ins its graphs load.
if cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
  pass "cpack builds the Debian package"
  deb=$(ls "$work"/package/tessaplay-devo_*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "# Depends: $depends"
  for needed in libqt6widgets6 libqt6svg6 libgstreamer1.0-0 libpulse0 gstreamer1.0-plugins-base gstreamer1.0-plugins-good \
    gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-pulseaudio; do
    check "the package depends on $needed" grep -q "\b$needed\b" <<<"$depends"
  done
  zcat "$doc/changelog.Debian.gz" >"$work/changelog"
  changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
  check "the changelog's newest entry is the package's version ($changelog_version)" \
    test "$changelog_version" = "$(dpkg-deb -f "$deb" Version)"
  # Root is warned against; the checks are the same.
  lintian --fail-on error,warning "$deb" 2>&1 | grep -v '^running with root privileges' >"$work/lintian.log"
  lintian_status=${PIPESTATUS[0]}
  sed 's/^/# lintian: /' "$work/lintian.log"
  check "lintian finds no error and no warning in the package" test "$lintian_status" = 0
  check "the package holds what the staged install holds, under /usr" \
    diff <(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed -n 's|^\./usr/||p' | grep -v -e '/$' -e '^$' | sort) \
    <(cd "$stage" && find . ! -type d | sed 's|^\./||' | sort)
else
  cat "$work/cpack.log"
  fail "cpack builds the Debian package"
fi

# Help > Manual of the real program, from the build tree and installed.
# The desktop's applications, as the program looks them up: the MIME database
# of the system, and only the applications a test puts in place: a browser,
# and a help viewer or not.
desktop_data="$work/desktop-data"
mkdir -p "$desktop_data"
ln -s /usr/share/mime "$desktop_data/mime"
desktop_with() { # desktop_with FOLDER MIME_TYPE...: an application for each type
  mkdir -p "$1/applications"
  local folder=$1 type
  shift
  for type in "$@"; do
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=true %%f\nMimeType=%s;\n' "$type" "$type" \
      >"$folder/applications/test-${type//\//-}.desktop"
  done
  update-desktop-database "$folder/applications"
}
viewer="$work/with-help-viewer"
desktop_with "$viewer" text/html application/vnd.ms-htmlhelp
no_viewer="$work/browser-only"
desktop_with "$no_viewer" text/html

record="$work/opened.txt"
start_program() { # start_program PROGRAM APPLICATIONS_FOLDER: sets program_pid and window
  local exe=$1 applications=$2 fake="$work/fake-bin"
  mkdir -p "$fake"
  # The desktop's opener, replaced by one that writes down what it is asked.
  printf '#!/bin/sh\necho "$@" >>"%s"\n' "$record" >"$fake/xdg-open"
  chmod +x "$fake/xdg-open"
  rm -f "$record"

  # A display that resets when its last client leaves refuses connections
  # for a moment, so a program that could not connect is started again.
  window=
  for _ in 1 2 3; do
    PATH="$fake:$PATH" QT_QPA_PLATFORM=xcb XDG_CURRENT_DESKTOP='' XDG_CONFIG_HOME="$work/config" \
      XDG_DATA_DIRS="$desktop_data" XDG_DATA_HOME="$applications" "$exe" >"$work/program.log" 2>&1 &
    program_pid=$!
    for _ in $(seq 300); do
      window=$(xdotool search --pid "$program_pid" --name 'lite version' 2>/dev/null | head -1)
      [[ -n "$window" ]] && return 0
      kill -0 "$program_pid" 2>/dev/null || break
      sleep 0.1
    done
    stop_program
    sleep 1
  done
  echo "# main window did not appear"
  cat "$work/program.log"
  return 1
}
stop_program() {
  kill "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  program_pid=
}
# The menu bar by keyboard, through the mnemonics: Alt+H opens Help, M
# chooses Manual; until CONDITION holds (up to 10 s a try).
choose_manual_until() { # choose_manual_until CONDITION...
  for _ in 1 2 3; do
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --delay 300 alt+h m
    for _ in $(seq 100); do
      "$@" && return 0
      sleep 0.1
    done
    xdotool key Escape Escape
  done
  return 1
}

manual_opened_by() { # manual_opened_by PROGRAM EXPECTED_FILE APPLICATIONS_FOLDER
  local exe=$1 expected=$2 applications=$3
  start_program "$exe" "$applications" || return 1
  choose_manual_until test -s "$record"
  stop_program

  local asked
  asked=$(head -1 "$record" 2>/dev/null)
  echo "# asked the desktop to open: ${asked:-nothing}"
  [[ "$asked" == "file://$expected" ]]
}

# With no application for either form of the manual, the program says so in
# a window of its own (titled with the program's name) and runs on.
notice_window() { xdotool search --pid "$program_pid" --name '^Tessaplay Devo$' >/dev/null 2>&1; }
notice_shown_by() { # notice_shown_by PROGRAM APPLICATIONS_FOLDER
  start_program "$1" "$2" || return 1
  choose_manual_until notice_window
  local shown=$? running=1
  kill -0 "$program_pid" 2>/dev/null || running=0
  stop_program
  echo "# notice shown: $((shown == 0)), still running: $running, asked the desktop: $(head -1 "$record" 2>/dev/null)"
  ((shown == 0 && running == 1)) && [[ ! -s "$record" ]]
}

if [[ -z "${DISPLAY:-}" ]]; then
  echo "# no X display: Help > Manual not tried (scripts/test.sh provides one)"
else
  build_dir=$(readlink -f "$build")
  if [[ "$help_built" == ON ]]; then
    check "Help > Manual in the build tree opens TessaplayDevo.chm beside the program in its viewer" \
      manual_opened_by "$build_dir/TessaplayDevo" "$build_dir/TessaplayDevo.chm" "$viewer"
    check "Help > Manual of the installed program, started through bin/, opens the link beside it in its viewer" \
      manual_opened_by "$stage/bin/TessaplayDevo" "$stage/lib/tessaplay-devo/TessaplayDevo.chm" "$viewer"
    check "the file Help > Manual opens is the installed manual" \
      test "$(readlink -f "$stage/lib/tessaplay-devo/TessaplayDevo.chm")" = "$(readlink -f "$help")"
  fi
  check "Help > Manual in the build tree without a help viewer opens the web pages beside the program in the browser" \
    manual_opened_by "$build_dir/TessaplayDevo" "$build_dir/manual/index.html" "$no_viewer"
  check "Help > Manual of the installed program without a help viewer opens the installed web pages in the browser" \
    manual_opened_by "$stage/bin/TessaplayDevo" "$stage/lib/tessaplay-devo/manual/index.html" "$no_viewer"
  check "the pages Help > Manual opens are the installed ones" \
    test "$(readlink -f "$stage/lib/tessaplay-devo/manual/index.html")" = "$(readlink -f "$manual/index.html")"
  nothing="$work/no-applications"
  desktop_with "$nothing"
  check "Help > Manual of the installed program with no application for the manual says so and runs on" \
    notice_shown_by "$stage/bin/TessaplayDevo" "$nothing"
fi

echo "# $failures check(s) failed"
((failures == 0))
