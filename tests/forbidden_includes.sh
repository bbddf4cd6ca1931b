#!/usr/bin/env bash
# Builds each include probe of tests/forbidden_includes.cmake and fails when a
# forbidden one compiles or an allowed one does not; with --links, first holds
# the link table: every link of a library of the house must be needed by an
# include of one of its files, and docs/architecture.md must show the table as
# the build has it. Usage:
#   BUILD_DIR [--links SOURCE_ROOT VIEWS TABLE DOC] PROBE...
# where a probe is TARGET:ALLOWED|FORBIDDEN:DESCRIPTION and a line of TABLE is
# NAME|FOLDER|SOURCES|PUBLIC LINKS|PRIVATE LINKS.
set -uo pipefail
build=$1
shift
failed=0

# The headers a view shows, by their paths from the source root.
view_headers() {
  [ -d "$views/$1" ] || return 0
  (cd "$views/$1" && find . \( -type l -o -type f \) -name '*.h' | sed 's|^\./||')
}

check_links() {
  local root=$1 table=$3 doc=$4
  views=$2
  declare -A folder sources public private face
  local names=() name f s pub priv
  while IFS='|' read -r name f s pub priv; do
    [ -n "$name" ] || continue
    names+=("$name")
    folder[$name]=$f sources[$name]=$s public[$name]=$pub private[$name]=$priv
    face[$name]=$(view_headers "${name}_face")
  done <"$table"
  for name in "${names[@]}"; do
    # Its own files: its sources, its face, and the headers of its folder that
    # no other library of that folder shows.
    local files=() header other claimed
    for source in ${sources[$name]}; do files+=("$root/${folder[$name]}/$source"); done
    for header in "$root/${folder[$name]}"/*.h; do
      [ -e "$header" ] || continue
      claimed=no
      for other in "${names[@]}"; do
        [ "$other" != "$name" ] && [ "${folder[$other]}" = "${folder[$name]}" ] &&
          grep -qxF "${folder[$name]}/$(basename "$header")" <<<"${face[$other]}" && claimed=yes
      done
      [ $claimed = no ] && files+=("$header")
    done
    local includes
    includes=$(grep -ho '^#include "[^"]*"' "${files[@]}" 2>/dev/null | sed 's/^#include "\(.*\)"$/\1/' | sort -u)
    local link needs
    for link in ${public[$name]} ${private[$name]}; do
      if [ -n "${face[$link]+set}" ]; then
        needs=$(printf '%s\n%s\n' "${face[$link]}" "$(view_headers "${link}_front")")
      else
        needs=$(view_headers "$link")
      fi
      if ! grep -qxFf <(grep . <<<"$needs") <<<"$includes"; then
        echo "$name links $link, which none of its includes needs"
        failed=1
      fi
    done
  done
  # The document's table: | `name` | PUBLIC | PRIVATE |, the house's names in
  # backticks; a library this build does not make keeps its row unread.
  local shown=() row cells
  while IFS= read -r row; do
    name=$(sed -n 's/^| `\([a-z_]*\)` |.*/\1/p' <<<"$row")
    [ -n "$name" ] || continue
    shown+=("$name")
    [ -n "${folder[$name]+set}" ] || continue
    IFS='|' read -r -a cells <<<"$row"
    local column want have
    for column in 2 3; do
      want=$(grep -o '`[a-z_]*`' <<<"${cells[$column]}" | tr -d '`' | sort | paste -sd,)
      if [ $column = 2 ]; then have=${public[$name]}; else have=${private[$name]}; fi
      have=$(tr ' ' '\n' <<<"$have" | grep . | sort | paste -sd,)
      if [ "$want" != "$have" ]; then
        local kind=public
        [ $column = 3 ] && kind=private
        echo "the document shows $name linking ($kind) ${want:-nothing}, the build ${have:-nothing}"
        failed=1
      fi
    done
  done < <(sed -n '/^| library | links (PUBLIC) | links (PRIVATE) |$/,/^$/p' "$doc")
  for name in "${names[@]}"; do
    if ! printf '%s\n' "${shown[@]}" | grep -qxF "$name"; then
      echo "the document's link table has no row for $name"
      failed=1
    fi
  done
  [ $failed = 0 ] && echo "ok: every link is needed, and the document shows the table"
}

if [ "${1:-}" = --links ]; then
  check_links "$2" "$3" "$4" "$5"
  shift 5
fi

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
