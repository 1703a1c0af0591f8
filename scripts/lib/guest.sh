# The emulated machine of scripts/test-i686: a Debian guest that can run
# 32-bit code where this machine's kernel cannot. Sourced after common.sh.
#
# The guest is made from Debian's packages only: debootstrap with the machine's
# own Debian apt sources (so no mirror is named here), multiarch i386 for wine32,
# Debian's kernel. It is kept in "$QLB_CACHE/guest-r<recipe>-<release>-linux-<v>-wine-<v>"
# as a raw disk image (sparse), the kernel and its initrd, and reused while
# those versions hold. Each run boots it with a throw-away overlay (snapshot),
# so the image never changes after it is made.

# A new recipe number makes every machine build its guest anew.
QLB_GUEST_RECIPE=2
# Wine's own fonts (fonts-wine) as on the build machine (scripts/lib/common.sh).
QLB_GUEST_PACKAGES=(
  linux-image-amd64 wine wine32:i386 wine64 fonts-wine xvfb x11-utils cmake tzdata iproute2
)
# A bound on each long step, so that a stalled download or guest cannot eat
# CI's whole budget.
QLB_GUEST_BUILD_TIMEOUT=${QLB_GUEST_BUILD_TIMEOUT:-1500}

# Runs <command...> with its output in <log>, printing a line every 15 s while it
# runs; on failure shows the end of the log.
qlb_guest_progress() {
  local log=$1 what=$2
  shift 2
  "$@" >>"$log" 2>&1 &
  local pid=$! start=$SECONDS next=$((SECONDS + 15)) status=0
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    if [ "$SECONDS" -ge "$next" ] && kill -0 "$pid" 2>/dev/null; then
      printf '    ... still %s (%d s)\n' "$what" $((SECONDS - start))
      next=$((SECONDS + 15))
    fi
  done
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 30 "$log" >&2
    printf '    (%s failed after %d s; whole log: %s)\n' "$what" $((SECONDS - start)) "$log" >&2
  fi
  return "$status"
}

qlb_guest_release() {
  (. /etc/os-release && printf '%s\n' "${VERSION_CODENAME:-}")
}

# Prints "deb <uri> <suite> <components>" for each of the machine's Debian
# sources of <release> (its release, -updates and -security suites), from
# deb822 files and one-line lists alike.
qlb_guest_sources() {
  local release=$1 f
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk '
        function flush() {
          if (types ~ /(^| )deb( |$)/ && enabled != "no")
            for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print "deb", u[i], s[j], comps
          types = ""; enabled = ""; comps = ""; nu = 0; ns = 0
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { flush(); next }
        {
          key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
          if (key == "types") types = $0
          else if (key == "enabled") enabled = tolower($0)
          else if (key == "components") comps = $0
          else if (key == "uris") nu = split($0, u, " ")
          else if (key == "suites") ns = split($0, s, " ")
        }
        END { flush() }' "$f"
    done
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed -n 's/^deb[ \t]\+\(\[[^]]*\][ \t]\+\)\?/deb /p' || true
  } | awk -v r="$release" '$1 == "deb" && ($3 == r || $3 == r "-updates" || $3 == r "-security")' |
    awk '!seen[$0]++'
}

# The version that apt would install of <package>, path-safe ("unknown" without lists).
qlb_guest_candidate() {
  local v
  v=$(apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ {print $2; exit}')
  case $v in '' | '(none)') v=unknown ;; esac
  printf '%s\n' "$v" | sed 's/[~:+]/_/g'
}

# The steps inside the new root (run by chroot from qlb_guest_make_root).
qlb_guest_root_script() {
  cat <<'EOF'
set -e
export DEBIAN_FRONTEND=noninteractive PATH=/usr/sbin:/usr/bin:/sbin:/bin
dpkg --add-architecture i386
apt-get update -q
apt-get install -y -q --no-install-recommends "$@"
apt-get clean
rm -rf /var/lib/apt/lists/* /var/cache/apt/*.bin
EOF
}

# The guest's first process: mounts the usual file systems and the run's disk,
# runs its "run" script, and powers the machine off whatever happens.
qlb_guest_init_script() {
  cat <<'EOF'
#!/bin/sh
PATH=/usr/sbin:/usr/bin:/sbin:/bin
export PATH
# The initrd may have mounted some of them already.
mountpoint -q /proc || mount -t proc proc /proc
mountpoint -q /sys || mount -t sysfs sysfs /sys
mountpoint -q /dev || mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /run
ip link set lo up
cat /etc/hostname >/proc/sys/kernel/hostname
mkdir -p /qlb
if mount -t ext4 /dev/vdb /qlb; then
  sh /qlb/run
else
  echo "qlb-guest: the run's disk did not mount"
fi
kill -9 -1 2>/dev/null
sleep 1
sync
umount /qlb 2>/dev/null || mount -o remount,ro /qlb
echo "qlb-guest: powering off"
echo o >/proc/sysrq-trigger
sleep 30
EOF
}

qlb_guest_make_root() {
  # qlb_guest_make_root <root> <release> <log>
  local root=$1 release=$2 log=$3 sources mirror
  sources=$(qlb_guest_sources "$release")
  mirror=$(printf '%s\n' "$sources" | awk -v r="$release" '$3 == r {print $2; exit}')
  [ -n "$mirror" ] || qlb_die "no Debian apt source for \"$release\" on this machine (see /etc/apt/sources.list*)"

  qlb_step "Making the guest's Debian root with debootstrap (log: $log)"
  qlb_guest_progress "$log" "fetching the base system" \
    qlb_as_root timeout "$QLB_GUEST_BUILD_TIMEOUT" debootstrap --variant=minbase --arch=amd64 "$release" "$root" "$mirror" \
    || qlb_die "debootstrap failed: see $log"

  printf '%s\n' "$sources" | qlb_as_root tee "$root/etc/apt/sources.list" >/dev/null
  printf 'qlb-guest\n' | qlb_as_root tee "$root/etc/hostname" >/dev/null
  qlb_guest_init_script | qlb_as_root tee "$root/sbin/qlb-init" >/dev/null
  qlb_as_root chmod 755 "$root/sbin/qlb-init"

  qlb_step "Installing the guest's kernel, Wine (with wine32) and Xvfb"
  # A private mount namespace: the chroot's mounts go away with it, whatever happens.
  qlb_guest_progress "$log" "installing packages in the guest's root" \
    qlb_as_root timeout "$QLB_GUEST_BUILD_TIMEOUT" unshare --mount --propagation private -- sh -c '
      root=$1; shift
      mount -t proc proc "$root/proc" && mount -t sysfs sysfs "$root/sys" && mount --bind /dev "$root/dev" &&
      chroot "$root" sh -c "$0" sh "$@"' "$(qlb_guest_root_script)" "$root" "${QLB_GUEST_PACKAGES[@]}" \
    || qlb_die "installing packages in the guest's root failed: see $log"
}

# Makes (or finds) the guest and sets QLB_GUEST to its folder.
qlb_guest_prepare() {
  local release
  release=$(qlb_guest_release)
  [ -n "$release" ] || qlb_die "cannot tell this machine's Debian release (/etc/os-release)"
  local linux wine
  linux=$(qlb_guest_candidate linux-image-amd64)
  wine=$(qlb_guest_candidate wine)
  QLB_GUEST="$QLB_CACHE/guest-r$QLB_GUEST_RECIPE-$release-linux-$linux-wine-$wine"
  mkdir -p "$QLB_CACHE"
  # Several worktrees may set up at once: one builds, the others wait. Runs
  # hold the lock shared, so an outdated guest is never removed under them.
  exec 8>"$QLB_CACHE/guest.lock"
  if [ -f "$QLB_GUEST/.complete" ]; then
    flock -s 8
    [ -f "$QLB_GUEST/.complete" ] && return 0
    flock -u 8
  fi
  flock 8
  if [ ! -f "$QLB_GUEST/.complete" ]; then
    local start=$SECONDS work="$QLB_CACHE/guest-work" old
    for old in "$QLB_CACHE"/guest-r*; do
      if [ -e "$old" ] && [ "$old" != "$QLB_GUEST" ]; then qlb_as_root rm -rf "$old"; fi
    done
    qlb_as_root rm -rf "$QLB_GUEST" "$work"
    mkdir -p "$QLB_GUEST" "$work"
    local log="$QLB_GUEST.log"
    : >"$log"
    qlb_guest_make_root "$work/root" "$release" "$log"

    local kernel initrd
    kernel=$(ls "$work/root"/boot/vmlinuz-* 2>/dev/null | sort -V | tail -n 1) || true
    initrd=$(ls "$work/root"/boot/initrd.img-* 2>/dev/null | sort -V | tail -n 1) || true
    [ -n "$kernel" ] && [ -n "$initrd" ] || qlb_die "the guest's root has no kernel or initrd in /boot: see $log"
    # Readable by whoever boots the guest (Debian keeps the kernel root-only).
    qlb_as_root install -m 644 "$kernel" "$QLB_GUEST/vmlinuz"
    qlb_as_root install -m 644 "$initrd" "$QLB_GUEST/initrd.img"

    qlb_step "Writing the guest's disk image"
    local used
    used=$(qlb_as_root du -sm "$work/root" | cut -f1)
    qlb_as_root mke2fs -q -t ext4 -L qlb-guest -d "$work/root" "$QLB_GUEST/root.img" "$((used + used / 4 + 512))M" >>"$log" 2>&1 \
      || qlb_die "making the guest's disk image failed: see $log"
    qlb_as_root chmod 644 "$QLB_GUEST/root.img"
    qlb_as_root rm -rf "$work"
    touch "$QLB_GUEST/.complete"
    printf 'Guest ready in %s (%d s, root %d MB)\n' "$QLB_GUEST" $((SECONDS - start)) "$used"
  fi
  flock -u 8
  flock -s 8
}
