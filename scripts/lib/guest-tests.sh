#!/usr/bin/env bash
# Runs inside the emulated machine of scripts/test-i686, where 32-bit code runs:
# the i686 test programs through ctest, with the same Wine set-up as
# scripts/test. Usage: guest-tests.sh <results folder> <ctest arguments...>
# QLB_GUEST_START_QUIT="<ctest name>:<GoogleTest filter>" adds one more run of
# that test program with only the filtered tests.
set -uo pipefail
results=$1
shift
. "$(dirname "$0")/common.sh"

qlb_setup_wine_binary
if [ "$QLB_WINE_32BIT" != 1 ]; then
  echo "error: Wine cannot start 32-bit programs in the guest either" >&2
  echo 1 >"$results/status"
  exit 1
fi
trap qlb_cleanup EXIT
qlb_start_display
start=$SECONDS
qlb_setup_wine
printf 'Wine ready in the guest (%d s)\n' $((SECONDS - start))

status=0
qlb_step "Running the i686 test programs in the guest"
ctest --test-dir "$QLB_BUILD" --output-on-failure --output-junit "$results/ctest-junit.xml" \
  -j "$QLB_JOBS" "$@" 2>&1 | tee "$results/ctest.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1

if [ -n "${QLB_GUEST_START_QUIT:-}" ]; then
  name=${QLB_GUEST_START_QUIT%%:*}
  qlb_step "Starting and quitting the i686 Quellbrook.exe ($QLB_GUEST_START_QUIT)"
  GTEST_FILTER=${QLB_GUEST_START_QUIT#*:} ctest --test-dir "$QLB_BUILD" --output-on-failure \
    --output-junit "$results/start-quit-junit.xml" -R "^$name\$" 2>&1 | tee "$results/start-quit.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
fi
echo "$status" >"$results/status"
exit "$status"
