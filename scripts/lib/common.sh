# Shared set-up of scripts/test and scripts/run: packages, dependencies,
# build, Wine prefix and display. Sourced, not run.

QLB_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
QLB_BUILD=${QLB_BUILD:-$QLB_ROOT/build}
QLB_JOBS=${QLB_JOBS:-$(nproc)}
export WINEPREFIX="$QLB_BUILD/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
QLB_DESKTOP_SIZE=1280x1024

. "$QLB_ROOT/scripts/lib/wine.sh"

qlb_step() { printf '\n==> %s\n' "$*"; }
qlb_die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# fonts-wine is only recommended by wine, and packages go in without their
# recommendations: without Wine's own fonts the caption buttons lose their
# symbols (Marlett) and a wider stand-in font cuts the list's texts short.
QLB_PACKAGES=(
  cmake ninja-build g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 mingw-w64-tools
  wine wine32:i386 wine64 fonts-wine xvfb xauth x11-utils
  gsoap msitools wixl osslsigncode openssl python3 dpkg-dev googletest clang-format
)

qlb_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

qlb_install_packages() {
  local missing=() p
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    qlb_step "Enabling the i386 architecture (wine32)"
    qlb_as_root dpkg --add-architecture i386
    QLB_APT_UPDATED=
  fi
  for p in "${QLB_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  qlb_step "Installing packages: ${missing[*]}"
  qlb_as_root apt-get update -q || qlb_die "apt-get update failed: check the machine's package sources"
  qlb_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" \
    || qlb_die "installing ${missing[*]} failed: see apt's messages above"
}

qlb_build() {
  local type=${QLB_BUILD_TYPE:-RelWithDebInfo}
  if [ ! -f "$QLB_BUILD/build.ninja" ]; then
    qlb_step "Configuring the build in $QLB_BUILD"
    rm -f "$QLB_BUILD/CMakeCache.txt"
    cmake -S "$QLB_ROOT" -B "$QLB_BUILD" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$QLB_ROOT/cmake/toolchain-i686-w64-mingw32.cmake" \
      -DCMAKE_BUILD_TYPE="$type" ${QLB_CMAKE_ARGS:-} || qlb_die "cmake configure failed"
  fi
  qlb_step "Building (i686 and x86_64)"
  cmake --build "$QLB_BUILD" -j "$QLB_JOBS" || qlb_die "the build failed: see the compiler's messages above"
}

qlb_start_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 "${QLB_DESKTOP_SIZE}x24" -nolisten tcp >/dev/null 2>&1 &
  QLB_XVFB_PID=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  qlb_die "Xvfb did not start on $DISPLAY"
}

# Windows open on one virtual desktop as large as the Xvfb screen, so that the
# exit code of a program survives (explorer /desktop would lose it) and the
# main window (1000 x 750) fits.
qlb_set_desktop() {
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$QLB_DESKTOP_SIZE" /f </dev/null >/dev/null 2>&1
}

# Wine's own fonts (fonts-wine: Marlett for the caption buttons, Tahoma for
# "MS Shell Dlg") go into the prefix's Fonts folder. Debian's Wine looks for
# them beside its data under a path it cannot open ("<data>\../fonts"), and
# no prefix update copies them, so without this they stay unused.
qlb_link_wine_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" f
  [ -d /usr/share/wine/fonts ] && [ -d "$fonts" ] || return 0
  for f in /usr/share/wine/fonts/*.ttf; do
    [ -e "$f" ] || continue
    [ -e "$fonts/${f##*/}" ] || [ -L "$fonts/${f##*/}" ] && continue
    ln -s "$f" "$fonts/${f##*/}" || qlb_die "could not link Wine's font $f into $fonts"
  done
}

qlb_setup_wine() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    qlb_step "Creating the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # On a slow (emulated) machine the set-up can outlast Wine's own 5-minute
    # wait for it: wineboot then fails, yet the set-up goes on to the end, so
    # wait for it and judge by the registry it leaves.
    wineboot -i </dev/null >/dev/null 2>&1 || true
    wineserver -w
    [ -f "$WINEPREFIX/system.reg" ] || qlb_die "wineboot failed for $WINEPREFIX"
    qlb_set_desktop
    # The desktop takes the setting when it starts: no process may still hold it.
    wineserver -w
  fi
  qlb_link_wine_fonts
  # A persistent, warm wineserver: otherwise every test program pays seconds
  # of start-up and ctest may hang on helper processes that hold its pipes.
  # It exits with 2 when a server already runs for this prefix: that one serves.
  wineserver -p || [ $? -eq 2 ] || qlb_die "wineserver did not start for $WINEPREFIX"
  # A prefix made with another desktop size takes this one (from its next start
  # when its desktop already runs).
  grep -q "^\"Default\"=\"$QLB_DESKTOP_SIZE\"" "$WINEPREFIX/user.reg" 2>/dev/null || qlb_set_desktop
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

# The project's sources that clang-format keeps in the repository's style.
qlb_format_sources() {
  (cd "$QLB_ROOT" && git ls-files -- 'app/*.cpp' 'app/*.h' 'QlbRO64/*.cpp' 'QlbRO64/*.h' \
    'QlbBrowserCPL/*.cpp' 'QlbBrowserCPL/*.h' 'tests/*.cpp' 'tests/*.h' 'benchmarks/*.cpp' 'benchmarks/*.h' \
    | grep -v '/binding/')
}

# Fails, naming the files, when a source is not formatted as .clang-format says.
qlb_check_format() {
  qlb_step "Checking the formatting (clang-format)"
  local files out
  mapfile -t files < <(qlb_format_sources)
  if out=$(cd "$QLB_ROOT" && clang-format --dry-run -Werror "${files[@]}" 2>&1); then
    return 0
  fi
  printf '%s\n' "$out" | grep -oE '^[^:]+\.(cpp|h):' | sort -u | sed 's/:$//; s/^/  not formatted: /'
  echo "error: these sources are not formatted as .clang-format says; run scripts/format" >&2
  return 1
}

qlb_cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${QLB_XVFB_PID:-}" ]; then kill "$QLB_XVFB_PID" 2>/dev/null || true; fi
}

qlb_prepare() {
  qlb_install_packages
  qlb_setup_wine_binary
  if [ -f "$QLB_ROOT/scripts/lib/deps.sh" ]; then
    # shellcheck source=deps.sh
    . "$QLB_ROOT/scripts/lib/deps.sh"
    qlb_build_deps
  fi
  qlb_build
}
