# The Wine that runs the test programs. Sourced by common.sh.
#
# Debian's Wine runs 32-bit Windows programs through a 32-bit Linux loader.
# Where the kernel has no 32-bit support (ia32 emulation off), that loader
# cannot start, so the project builds Wine from Debian's source package in its
# WoW64 mode (32-bit Windows code in a 64-bit process) once, into a cache
# folder outside the source tree, keyed by version, and reuses it.

QLB_CACHE=${QLB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quellbrook}

qlb_native_wine_works() {
  [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

qlb_add_deb_src() {
  # Source entries made from the machine's own apt sources, so no mirror is named here.
  local list=/etc/apt/sources.list.d/qlb-src.sources
  if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | qlb_as_root tee "$list" >/dev/null
    elif [ -f /etc/apt/sources.list ]; then
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | qlb_as_root tee /etc/apt/sources.list.d/qlb-src.list >/dev/null
    fi
    qlb_as_root apt-get update -q || qlb_die "apt-get update failed after adding source entries"
  fi
}

# Downloads Debian's source package <name> into <folder> (once).
qlb_fetch_source() {
  local name=$1 folder=$2
  mkdir -p "$folder"
  if ! ls "$folder"/*.dsc >/dev/null 2>&1; then
    qlb_add_deb_src
    qlb_step "Fetching Debian's source package of $name"
    (cd "$folder" && apt-get source --download-only "$name") || qlb_die "could not fetch the source package $name"
  fi
}

qlb_wow64_wine() {
  local version
  version=$(dpkg-query -W -f='${Version}' wine 2>/dev/null | sed 's/~.*//')
  [ -n "$version" ] || version=8.0
  local home="$QLB_CACHE/wine-$version-wow64"
  if [ ! -x "$home/bin/wine" ]; then
    local src="$QLB_CACHE/wine-src-$version"
    qlb_fetch_source wine "$QLB_CACHE/download/wine"
    qlb_step "Installing Wine's build dependencies"
    qlb_as_root env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q wine >/dev/null \
      || qlb_die "installing Wine's build dependencies failed (apt-get build-dep wine)"
    rm -rf "$src"
    # Debian's repacked source leaves out generated files (configure, icons,
    # Unicode tables, protocol headers); its own rules regenerate them.
    dpkg-source -x "$QLB_CACHE"/download/wine/wine_*.dsc "$src" >/dev/null || qlb_die "unpacking Wine's source failed"
    qlb_step "Building Wine $version in WoW64 mode into $home (once; about 40 minutes on 8 cores; log: $src/build.log)"
    (
      cd "$src" &&
      autoreconf -fi >build.log 2>&1 &&
      make -f debian/rules override_dh_auto_configure CONFLAGS="--prefix=$home --enable-archs=i386,x86_64 \
        --disable-tests --enable-maintainer-mode --with-mingw ZLIB_PE_LIBS=z --without-oss --without-sane --without-netapi \
        --without-cups --without-gphoto --without-v4l2 --without-capi --without-pcap --without-krb5 \
        --without-gssapi --without-ldap --without-opencl --without-usb --without-gstreamer \
        --without-pulse --without-alsa" >>build.log 2>&1 &&
      # Maintainer mode makes the icons that the repack leaves out; it also
      # turns every warning into an error, which GCC 12 trips over in code we
      # do not own. The TrueType fonts come from Debian's fonts-wine package.
      sed -i 's/ -Werror\b//g' Makefile &&
      cp -n /usr/share/wine/fonts/*.ttf fonts/ &&
      # Wine 8.0's makefile misses the dependency of a few bundled libraries on
      # the headers generated from IDL, so a parallel make can compile them
      # against MinGW's headers first: generate every header up front.
      make -j "$QLB_JOBS" $(grep -o '^include/[a-z0-9_]*\.h:' Makefile | sort -u | sed 's/:$//') >>build.log 2>&1 &&
      qlb_make_with_progress "$src" &&
      make install >>build.log 2>&1
    ) || { cp "$src/build.log" "$QLB_CACHE/wine-build-failed.log" 2>/dev/null
           qlb_die "building Wine failed: see $QLB_CACHE/wine-build-failed.log"; }
    # The runtime data that the repack leaves out comes from Debian's own Wine package.
    cp -n /usr/share/wine/fonts/* "$home/share/wine/fonts/" 2>/dev/null || true
    cp -n /usr/share/wine/nls/* "$home/share/wine/nls/" 2>/dev/null || true
    rm -rf "$src"
  fi
  export PATH="$home/bin:$PATH"
}

# make -j, printing a line every minute so that a long build shows it is alive.
qlb_make_with_progress() {
  local dir=$1
  (cd "$dir" && make -j "$QLB_JOBS" >>build.log 2>&1) &
  local pid=$! start=$SECONDS
  while kill -0 "$pid" 2>/dev/null; do
    sleep 30
    kill -0 "$pid" 2>/dev/null && printf '    ... still building (%d s, %s objects)\n' $((SECONDS - start)) \
      "$(find "$dir" -name '*.o' 2>/dev/null | wc -l)"
  done
  wait "$pid"
}

qlb_setup_wine_binary() {
  if qlb_native_wine_works; then
    return 0
  fi
  # Several build trees may set up at once: one builds, the others wait.
  mkdir -p "$QLB_CACHE"
  exec 8>"$QLB_CACHE/wine.lock"
  flock 8
  qlb_wow64_wine
  flock -u 8
}
