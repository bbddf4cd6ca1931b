# Shared by the release files' tests: a scratch folder WORK removed on exit,
# and fail, which says what failed, counts it and goes on. Source it.
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
