#!/usr/bin/env bash
# Fails when clang-format, with the tree's .clang-format, would change any C++
# file of the tree, and names each such file (run `clang-format -i FILE` on
# them). CLANG_FORMAT chooses the program (default clang-format; version 14,
# Debian 12's, is the one the tree follows: another may format some lines
# differently).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "check-format: $format is not installed" >&2
  exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.cc' '*.hpp' |
                       while read -r file; do [ -f "$file" ] && echo "$file"; done)
else
  mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' -o -name '*.hpp' \) -print)
fi
# clang-format says "FILE:LINE:COLUMN: error: code should be clang-formatted"
# for each place it would change, and fails.
status=0
report=$(printf '%s\0' "${files[@]}" | xargs -0 "$format" --dry-run --Werror 2>&1) || status=$?
changed=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<< "$report" | sort -u)
if [ -n "$changed" ]; then
  echo "check-format: clang-format would change these files:" >&2
  echo "$changed" | sed 's/^/  /' >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "check-format: $format failed:" >&2
  echo "$report" >&2
  exit 1
fi
echo "check-format: all ${#files[@]} C++ files are formatted"
