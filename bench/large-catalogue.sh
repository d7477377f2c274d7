#!/usr/bin/env bash
# Writes a catalogue naming 10,000 programs, for the start-up benchmarks.
#   bench/large-catalogue.sh FILE
set -euo pipefail
{
  printf 'Disco grande\r\n'
  for i in $(seq 1 9999); do printf 'Programa %05d\r\nP%05d\\setup.exe\r\nDescripcion %d\r\n-\r\n' "$i" "$i" "$i"; done
  printf 'Programa 10000\r\nP10000\\setup.exe\r\nDescripcion 10000\r\nFIN\r\n'
} >"$1"
