# Third-party libraries of the program, built from Debian's source packages.
# Sourced by common.sh, which calls qlb_build_deps before the CMake build.
#
# gSOAP: the runtime (stdsoap2.cpp/.h) and the #import headers are taken from
# the source package; CMake compiles the runtime with the program's own flags,
# so that struct soap is the same in every translation unit. The stub compiler
# soapcpp2 is Debian's binary package of the same version.
# OpenSSL 3.0: static libssl/libcrypto cross-built for i686 (with a 64-bit
# time_t, as everything else of the program) and for x86_64 (the 64-bit test
# programs, which run where Wine cannot start 32-bit programs).
#
# The result goes to "$QLB_CACHE/deps-r<recipe>-gsoap-<v>-openssl-<v>", is reused when
# present and is exported to CMake as QLB_DEPS_DIR.

QLB_DEPS_RECIPE=3

qlb_deps_version_of() {
  # The version of the .dsc in <folder>, with the epoch and "~" made path-safe.
  local dsc
  dsc=$(ls "$1"/*.dsc 2>/dev/null | head -n 1)
  [ -n "$dsc" ] || return 1
  basename "$dsc" .dsc | sed 's/^[^_]*_//; s/[~:+]/_/g'
}

qlb_deps_fetch() {
  # Like qlb_fetch_source, but falls back to the older versions that the source
  # entries list: a mirror may lack the newest security update's source files.
  local name=$1 folder=$2 version
  ls "$folder"/*.dsc >/dev/null 2>&1 && return 0
  qlb_add_deb_src
  qlb_step "Fetching Debian's source package of $name"
  for version in $(apt-cache showsrc "$name" | awk '/^Version:/ {print $2}' | sort -rV | uniq); do
    rm -rf "$folder" && mkdir -p "$folder"
    if (cd "$folder" && apt-get source -q --download-only "$name=$version" >/dev/null 2>"$folder/fetch.log"); then
      rm -f "$folder/fetch.log"
      return 0
    fi
    printf '    %s %s is not available, trying an older version\n' "$name" "$version"
  done
  qlb_die "could not fetch the source package $name (see $folder/fetch.log)"
}

qlb_deps_unpack() {
  # Unpacks the source package of <folder> into <dest> (Debian's patches applied).
  local folder=$1 dest=$2
  rm -rf "$dest"
  dpkg-source --no-check -x "$(ls "$folder"/*.dsc | head -n 1)" "$dest" >/dev/null \
    || qlb_die "unpacking the source package in $folder failed"
}

qlb_deps_make_with_progress() {
  # make -j <target> in <dir>, a line every 15 s so that a slow build shows it is alive.
  local dir=$1 log=$2 target=$3
  (cd "$dir" && make -j "$QLB_JOBS" "$target" >>"$log" 2>&1) &
  local pid=$! start=$SECONDS next=$((SECONDS + 15))
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    if [ "$SECONDS" -ge "$next" ] && kill -0 "$pid" 2>/dev/null; then
      printf '    ... still building (%d s, %s objects)\n' $((SECONDS - start)) \
        "$(find "$dir" -name '*.o' -o -name '*.obj' 2>/dev/null | wc -l)"
      next=$((SECONDS + 15))
    fi
  done
  wait "$pid"
}

qlb_deps_build_openssl() {
  # qlb_deps_build_openssl <source> <out> <log> <arch>: static libraries for
  # i686 (the program) or x86_64 (the 64-bit test programs), built out of tree.
  local src=$1 out=$2 log=$3 arch=$4 target defines=
  case $arch in
    i686) target=mingw; defines=-D__MINGW_USE_VC2005_COMPAT ;;  # 64-bit time_t as everywhere
    x86_64) target=mingw64 ;;
  esac
  qlb_step "Cross-building OpenSSL for $arch (static; log: $log)"
  local dir="$src-build-$arch"
  rm -rf "$dir"
  mkdir -p "$dir"
  (
    cd "$dir" &&
    # gcc-posix: the same compiler flavour as the program.
    # OPENSSLDIR and the engine/module folders are compiled in. The defaults
    # (/usr/local/...) become C:\usr\local\... on Windows, which any user may
    # create and fill with an openssl.cnf that loads code; point them below
    # the Windows folder, which only administrators may write. The program
    # needs no configuration file at all (no-autoload-config).
    "$src/Configure" $target no-shared no-tests no-autoload-config --cross-compile-prefix=$arch-w64-mingw32- \
      --prefix=C:/Windows/QlbOpenSSL --openssldir=C:/Windows/QlbOpenSSL/ssl \
      CC=gcc-posix $defines >"$log" 2>&1 &&
    qlb_deps_make_with_progress "$dir" "$log" build_libs &&
    mkdir -p "$out/lib" "$out/include" &&
    cp libssl.a libcrypto.a "$out/lib/" &&
    cp -r "$src/include/openssl" "$out/include/" &&
    cp include/openssl/*.h "$out/include/openssl/"
  ) || qlb_die "building OpenSSL for $arch failed: see $log"
}

qlb_deps_copy_gsoap() {
  local src=$1 out=$2
  qlb_step "Taking gSOAP's runtime from its source package"
  mkdir -p "$out/gsoap"
  cp "$src/gsoap/stdsoap2.cpp" "$src/gsoap/stdsoap2.h" "$out/gsoap/" \
    || qlb_die "gSOAP's source package has no gsoap/stdsoap2.cpp"
  cp -r "$src/gsoap/import" "$out/gsoap/import" || qlb_die "gSOAP's source package has no gsoap/import"
}

qlb_build_deps_locked() {
  local download="$QLB_CACHE/download"
  qlb_deps_fetch gsoap "$download/gsoap"
  qlb_deps_fetch openssl "$download/openssl"
  local gv ov
  gv=$(qlb_deps_version_of "$download/gsoap") || qlb_die "no gSOAP source package in $download/gsoap"
  ov=$(qlb_deps_version_of "$download/openssl") || qlb_die "no OpenSSL source package in $download/openssl"

  # The recipe number changes whenever the way of building changes.
  local deps="$QLB_CACHE/deps-r$QLB_DEPS_RECIPE-gsoap-$gv-openssl-$ov"
  if [ ! -f "$deps/.complete" ]; then
    local work="$QLB_CACHE/deps-work"
    rm -rf "$deps" "$work"
    mkdir -p "$work" "$deps"
    qlb_deps_unpack "$download/gsoap" "$work/gsoap"
    qlb_deps_copy_gsoap "$work/gsoap" "$deps"
    qlb_deps_unpack "$download/openssl" "$work/openssl"
    # Debian's pic.patch makes the x86 assembler ELF-only (GOT relocations that
    # a PE/COFF object cannot hold); the Windows build takes upstream's code.
    if [ -f "$work/openssl/debian/patches/pic.patch" ]; then
      patch -R -p1 -s -d "$work/openssl" <"$work/openssl/debian/patches/pic.patch" \
        || qlb_die "could not take back Debian's pic.patch of OpenSSL"
    fi
    qlb_deps_build_openssl "$work/openssl" "$deps/openssl-i686" "$work/openssl-i686.log" i686
    qlb_deps_build_openssl "$work/openssl" "$deps/openssl-x86_64" "$work/openssl-x86_64.log" x86_64
    # The stub compiler must be of the runtime's version.
    printf '%s\n' "$gv" >"$deps/gsoap-version"
    rm -rf "$work"
    touch "$deps/.complete"
    qlb_step "Dependencies ready in $deps"
  fi
  export QLB_DEPS_DIR="$deps"
  # A build tree configured with another dependency folder configures again
  # (CMake reads QLB_DEPS_DIR from the environment then).
  local cache
  for cache in "${QLB_BUILD:-}/CMakeCache.txt" "${QLB_BUILD:-}/x64/CMakeCache.txt"; do
    if [ -f "$cache" ] && ! grep -qxF "QLB_DEPS_DIR:PATH=$deps" "$cache"; then
      touch "$cache"
    fi
  done
}

qlb_build_deps() {
  if [ -n "${QLB_DEPS_DIR:-}" ] && [ -f "$QLB_DEPS_DIR/.complete" ]; then
    return 0
  fi
  # Several build trees may set up at once: one builds, the others wait.
  mkdir -p "$QLB_CACHE"
  exec 7>"$QLB_CACHE/deps.lock"
  flock 7
  qlb_build_deps_locked
  flock -u 7
}
