#!/usr/bin/env bash
# Makes an i386 root folder from Debian's i386 packages, for building and
# running the program's i386 build on an x86-64 machine: the packages named
# below and everything they depend on are downloaded and unpacked with
# `dpkg -x`; nothing is installed into the machine itself.
#
#   scripts/i386-sysroot.sh arithmetic|full SYSROOT
#
# "arithmetic" holds what the i386 arithmetic tests need (Qt Core, the
# PulseAudio client library, GoogleTest, the C library); "full" what the whole program and its tests need. The
# folder is remade only when its package set changes. Run as root.
set -euo pipefail

kind=${1:?usage: i386-sysroot.sh arithmetic|full SYSROOT}
sysroot=${2:?usage: i386-sysroot.sh arithmetic|full SYSROOT}
[[ "$(realpath -m "$sysroot")" != / ]] || { echo "refusing to use / as the i386 root" >&2; exit 2; }

# with_dependencies: packages taken with everything they depend on.
# alone: header packages taken without their dependencies, which are mostly
# build tools (the machine's 64-bit ones serve); the libraries they describe
# are among with_dependencies.
alone=(qt6-base-dev qmake6 libpulse-dev)
case "$kind" in
  arithmetic)
    with_dependencies=(libc6 libqt6core6 libpulse0 libgtest-dev libgmock-dev)
    ;;
  full)
    with_dependencies=(libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6opengl6 libqt6openglwidgets6
                       libqt6dbus6 libqt6network6 libqt6test6 qt6-qpa-plugins libqt6svg6 libgl-dev libglx-dev libopengl-dev
                       libvulkan-dev
                       libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libpulse-dev
                       libgtest-dev libgmock-dev libx11-dev
                       gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
                       gstreamer1.0-plugins-ugly gstreamer1.0-libav
                       gstreamer1.0-pulseaudio)
    ;;
  *)
    echo "unknown kind: $kind" >&2
    exit 2
    ;;
esac

export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  apt-get update
elif ! apt-cache show libc6:i386 >/dev/null 2>&1; then
  apt-get update
fi

# The packages named, everything they depend on for i386, and the
# architecture-independent ones among those dependencies (headers such as
# x11proto-dev, data); the 64-bit tools that -dev packages pull in are left out.
dependencies=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
  --no-breaks --no-replaces --no-enhances "${with_dependencies[@]/%/:i386}" | grep -E '^[a-z0-9]' | sort -u)
closure=$(
  {
    printf '%s:i386\n' "${alone[@]}"
    grep ':i386$' <<<"$dependencies"
    # shellcheck disable=SC2046
    apt-cache show --no-all-versions $(grep -v ':' <<<"$dependencies") 2>/dev/null |
      awk '/^Package:/ { name = $2 } /^Architecture: all/ { print name }'
  } | sort -u
)

stamp="$sysroot/.packages"
if [[ -f "$stamp" ]] && [[ "$(cat "$stamp")" == "$closure" ]]; then
  echo "i386 root $sysroot is up to date ($(wc -l <<<"$closure") packages)"
  exit 0
fi

rm -rf "${sysroot:?}"
mkdir -p "$sysroot/.debs"
chown _apt "$sysroot/.debs" 2>/dev/null || true
mapfile -t packages <<<"$closure"
download() { (cd "$sysroot/.debs" && apt-get download "${packages[@]}" >/dev/null); }
# Package lists older than the archive name versions it no longer has.
download || { apt-get update && download; }
for deb in "$sysroot"/.debs/*.deb; do
  dpkg -x "$deb" "$sysroot"
done
rm -rf "$sysroot/.debs"

# Merge /lib, /bin and /sbin into /usr as a Debian 12 system has them, so
# the i386 loader finds every library on its default path.
for dir in lib bin sbin; do
  if [[ -d "$sysroot/$dir" && ! -L "$sysroot/$dir" ]]; then
    mkdir -p "$sysroot/usr/$dir"
    cp -a "$sysroot/$dir/." "$sysroot/usr/$dir/"
    rm -rf "${sysroot:?}/$dir"
    ln -s "usr/$dir" "$sysroot/$dir"
  fi
done

# Debian's packages use absolute symbolic links (libfoo.so -> /lib/...);
# inside the root they must point into it.
find "$sysroot" -type l -lname '/*' | while read -r link; do
  ln -sfnr "$sysroot$(readlink "$link")" "$link"
done

printf '%s\n' "$closure" >"$stamp"
echo "i386 root $sysroot made from $(wc -l <<<"$closure") packages"
