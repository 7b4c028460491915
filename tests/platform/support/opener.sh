#!/bin/sh
# Stands in for xdg-open in the shell tests: records each argument it was
# given on a line of its own in $OPENER_LOG, then exits with $OPENER_STATUS.
for arg in "$@"; do
  printf '%s\n' "$arg" >> "$OPENER_LOG"
done
printf 'end\n' >> "$OPENER_LOG"
exit "${OPENER_STATUS:-0}"
