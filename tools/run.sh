#!/bin/sh
# make run: the game as a player meets it. In a window when SDL finds a
# display; otherwise FIELDS fields headless, with pad 1 following
# INPUT, and the run's sound, one field a second and a contact sheet of
# them written to OUT.
#   tools/run.sh PROGRAM CONTACTSHEET OUT FIELDS INPUT
set -u
prog=$1 sheet=$2 out=$3 fields=$4 input=$5
mkdir -p "$out"
err="$out/window.log"
if "$prog" --window >"$err" 2>&1; then
  exit 0
fi
if ! grep -q "cannot open a window" "$err"; then
  cat "$err" >&2
  exit 1
fi
echo "No display: running $fields fields headless with pad 1 following $input."
rm -rf "$out/fields"
mkdir -p "$out/fields"
"$prog" --headless --frames "$fields" --input "$input" --dump-frames "$out/fields" --every 60 \
  --dump-sound "$out/sound.wav" >"$out/console.log" || {
  echo "the run failed; its console output is in $out/console.log" >&2
  exit 1
}
"$sheet" "$out/contact-sheet.png" "$out"/fields/field-*.png || exit 1
echo "Sound:         $out/sound.wav"
echo "Contact sheet: $out/contact-sheet.png (one field a second, numbered)"
echo "Fields:        $out/fields/"
echo "Console:       $out/console.log"
