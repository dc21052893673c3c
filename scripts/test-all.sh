#!/usr/bin/env bash
# Builds every preset and runs every test: the Linux build, the same with address and
# undefined-behaviour sanitizers, the effect driven from three threads at once under the thread
# sanitizer, and both Windows DLLs with their test programs and tools under wine; runs the host-call
# fuzzer (the fuzz preset) for a minute; and makes the release packages and checks them.
# Logs go to build/logs; the end of the output is a summary. Exits non-zero on any failure.
set -euo pipefail
script=$(readlink -f "$0")
cd "$(dirname "$script")/.."

logs=build/logs
summary=$logs/summary
wine_display=(-a -s "-screen 0 1024x768x24")
native_presets=(native native-asan native-tsan)
windows_presets=(win32 win64)
jobs=$(nproc)

# run_step NAME COMMAND...: runs the command with its output in the step's log and notes the result.
run_step() {
  local name=$1
  shift
  local log=$logs/${name// /-}.log
  local started=$SECONDS status=ok
  "$@" >"$log" 2>&1 || status=FAILED
  printf '%s|%s|%s\n' "$name" "$status" "$((SECONDS - started))" >>"$summary"
  [ $status = ok ]
}

configure_and_build() {
  run_step "configure $1" cmake --preset "$1" && run_step "build $1" cmake --build --preset "$1"
}

step_passed() {
  grep -qx "$1|ok|[0-9]*" "$summary"
}

run_tests() {
  if step_passed "build $1"; then
    run_step "test $1" ctest --preset "$1" -j "$jobs" --no-tests=error
  fi
}

# The Windows tests, inside one virtual display session: each build has its own wine prefix, made
# by the first wine call, and each wineserver is gone before the display is.
wine_tests() {
  local preset
  for preset in "${windows_presets[@]}"; do
    if step_passed "build $preset"; then
      run_step "wine prefix $preset" cmake/wine-run.sh "$PWD/build/$preset/wineprefix" wineboot --init &
    fi
  done
  wait || true
  # One build's tests at a time: the editor pictures come from a real timer on a real display, and
  # a second wine session competing for both can delay a tick past what a scene expects.
  for preset in "${windows_presets[@]}"; do
    if step_passed "wine prefix $preset"; then
      run_tests "$preset" || true
    fi
  done
  # The packages, unpacked, with their Windows tools under wine.
  if step_passed "build native" && step_passed "wine prefix win32" && step_passed "wine prefix win64"; then
    run_step "package" /usr/bin/python3 tests/package/package_test.py || true
  fi
  for preset in "${windows_presets[@]}"; do
    WINEPREFIX=$PWD/build/$preset/wineprefix wineserver -w || true
  done
}

if [ "${1:-}" = --wine-tests ]; then
  wine_tests
  exit 0
fi

print_summary() {
  local name status seconds counts passed=0 failed=0 total_failed=0
  echo
  echo "Summary (logs in $logs)"
  while IFS='|' read -r name status seconds; do
    counts=""
    if [[ $name == test* ]]; then
      counts=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$logs/${name// /-}.log" || true)
      if [ -n "$counts" ]; then
        read -r f _ _ _ _ t <<<"$counts"
        passed=$((passed + t - f))
        failed=$((failed + f))
        counts="($((t - f)) of $t tests passed)"
      fi
    fi
    [ "$status" = ok ] || total_failed=$((total_failed + 1))
    printf '  %-22s %-7s %5s s  %s\n' "$name" "$status" "$seconds" "$counts"
  done <"$summary"
  printf 'Total %s s\n' "$SECONDS"
  echo "Tests: $passed passed, $failed failed"
  [ $total_failed -eq 0 ]
}

mkdir -p "$logs"
: >"$summary"

run_step setup bash scripts/setup-debian.sh || {
  cat "$logs/setup.log"
  print_summary
  exit 1
}

for preset in "${native_presets[@]}" "${windows_presets[@]}" fuzz; do
  configure_and_build "$preset" &
done
wait || true

for preset in "${native_presets[@]}"; do
  run_tests "$preset" &
done
# The host-call fuzzer for a minute from its committed seeds; a crash fails the step.
step_passed "build fuzz" && run_step "fuzz 60 s" tests/fuzz/run_fuzzer.sh build/fuzz 60 &
wait || true

xvfb-run "${wine_display[@]}" bash "$script" --wine-tests || echo "the display session failed" >>"$logs/wine.log"

# The test output, and the whole log of every other step that failed.
for log in "$logs"/test-*.log; do
  [ -e "$log" ] && { echo "== $log"; cat "$log"; }
done
grep '|FAILED|' "$summary" | grep -v '^test ' | while IFS='|' read -r name _ _; do
  echo "== $logs/${name// /-}.log (last 60 lines)"
  tail -n 60 "$logs/${name// /-}.log"
done || true

expected_steps=$((1 + 2 * 6 + 3 + 1 + 2 * 2 + 1))
if [ "$(wc -l <"$summary")" -ne $expected_steps ]; then
  echo "FAILED: only $(wc -l <"$summary") of $expected_steps steps ran"
  print_summary || true
  exit 1
fi
print_summary
