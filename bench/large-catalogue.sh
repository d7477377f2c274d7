#!/usr/bin/env bash
# Writes a catalogue naming COUNT programs (default 10,000), for the start-up benchmarks.
#   bench/large-catalogue.sh FILE [COUNT]
set -euo pipefail
count=${2:-10000}
{
  printf 'Disco grande\r\n'
  for i in $(seq 1 $((count - 1))); do printf 'Programa %05d\r\nP%05d\\setup.exe\r\nDescripcion %d\r\n-\r\n' "$i" "$i" "$i"; done
  printf 'Programa %05d\r\nP%05d\\setup.exe\r\nDescripcion %d\r\nFIN\r\n' "$count" "$count" "$count"
} >"$1"
