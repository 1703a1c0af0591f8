# The Wine that runs the test programs. Sourced by common.sh.
#
# Debian's Wine runs 32-bit Windows programs through a 32-bit Linux loader.
# Where the kernel has no 32-bit support (ia32 emulation off: "Exec format
# error"), that loader cannot start: the i686 test programs are then built but
# not run, and the x86_64 ones run under Debian's 64-bit loader alone.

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

# Sets QLB_WINE_32BIT=1 when i686 programs can run, and puts the right loader first on PATH.
qlb_setup_wine_binary() {
  if qlb_native_wine_works; then
    QLB_WINE_32BIT=1
    return 0
  fi
  QLB_WINE_32BIT=0
  local shim="$QLB_BUILD/winebin"
  mkdir -p "$shim"
  printf '#!/bin/sh\nexec /usr/lib/wine/wine64 "$@"\n' >"$shim/wine"
  printf '#!/bin/sh\nexec /usr/lib/wine/wine64 wineboot "$@"\n' >"$shim/wineboot"
  ln -sf /usr/lib/wine/wineserver64 "$shim/wineserver"
  chmod +x "$shim/wine" "$shim/wineboot"
  export PATH="$shim:$PATH"
}
