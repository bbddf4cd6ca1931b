#!/usr/bin/env bash
# Builds each include probe of tests/forbidden_includes.cmake and fails when a
# forbidden one compiles or an allowed one does not. Usage: BUILD_DIR PROBE...
# where a probe is TARGET:ALLOWED|FORBIDDEN:DESCRIPTION.
set -uo pipefail
build=$1
shift
failed=0
for probe in "$@"; do
  target=${probe%%:*}
  rest=${probe#*:}
  verdict=${rest%%:*}
  what=${rest#*:}
  if output=$(cmake --build "$build" --target "$target" 2>&1); then compiled=yes; else compiled=no; fi
  if [ "$verdict" = FORBIDDEN ] && [ $compiled = yes ]; then
    echo "forbidden include compiles: $what"
    failed=1
  elif [ "$verdict" = FORBIDDEN ] && ! grep -qE 'No such file|file not found' <<<"$output"; then
    # Failing for another reason would prove nothing about the views.
    echo "forbidden probe fails, but not for want of the header: $what"
    echo "$output" | tail -5
    failed=1
  elif [ "$verdict" = ALLOWED ] && [ $compiled = no ]; then
    echo "allowed include does not compile (the probe itself is broken): $what"
    failed=1
  else
    echo "ok: $what ${verdict,,}"
  fi
done
exit $failed
