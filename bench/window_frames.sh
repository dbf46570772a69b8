#!/usr/bin/env bash
# The window while drawing: runs the real window under Xvfb, draws a stroke of 60 moves
# with xdotool at about 60 a second and reports, from the window's own --verbose line
# for the stroke, the frames it presented, its work per frame as it times it (input,
# clock, drawing and the upload into the window; the presents not counted) and how long
# after arriving its touches were on the screen (median and max); and the CPU the whole
# program used per presented frame (user + system of every thread, from /proc, in clock
# ticks of 10 ms: the presents, the event handling and the save at the stroke's end are
# in it), less what the same run without the stroke used.
# Usage: bench/window_frames.sh [BUILD_DIR] [WxH ...]  (default build/release, 1024x768 2560x1600)
set -euo pipefail

build=${1:-build/release}
shift || true
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1024x768 2560x1600)
program=$build/desktop/tabrio
[[ -x $program ]] || { echo "window_frames: no $program; build first" >&2; exit 1; }
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "window_frames: $tool is missing (scripts/setup)" >&2; exit 1; }
done

tmp=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 2600x1700x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  [[ -s $tmp/display ]] && break
  sleep 0.1
done
export DISPLAY=:$(cat "$tmp/display")
ticks=$(getconf CLK_TCK)

# Clock ticks of user and system time the process has used.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# One run: prints "frames cpu_ms" for the whole run and the CPU for the stretch in which the
# stroke is (or would be) drawn, then the stroke's "touches frames work_ms_a_frame
# median_ms max_ms".
run() {
  local size=$1 draw=$2 w=${1%x*} h=${1#*x}
  rm -rf "$tmp/data" && mkdir -p "$tmp/data"
  "$program" --size "$size" --data-dir "$tmp/data" --verbose 2>"$tmp/log" >/dev/null &
  local pid=$!
  local window
  window=$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  sleep 2
  local before
  before=$(cpu_ticks "$pid")
  local x0=$((w / 5)) y0=$((h / 3))
  if [[ $draw == 1 ]]; then
    xdotool mousemove --window "$window" $x0 $y0 mousedown 1
  fi
  for i in $(seq 60); do
    if [[ $draw == 1 ]]; then
      xdotool mousemove --window "$window" $((x0 + i * w / 100)) $((y0 + (i % 7) * h / 100))
    fi
    sleep 0.016
  done
  if [[ $draw == 1 ]]; then
    xdotool mouseup 1
  fi
  sleep 1
  local after
  after=$(cpu_ticks "$pid")
  kill -TERM "$pid"
  wait "$pid" || true
  local frames stroke
  frames=$(sed -n 's/.*WindowHost: presented \([0-9]*\) frames.*/\1/p' "$tmp/log" | tail -1)
  stroke=$(sed -n 's/.*WindowHost: a stroke of \([0-9]*\) touches in \([0-9]*\) frames, \([0-9.]*\) ms of work a frame, shown median \([0-9.]*\) ms, max \([0-9]*\) ms.*/\1 \2 \3 \4 \5/p' \
    "$tmp/log" | tail -1)
  echo "${frames:-0} $(( (after - before) * 1000 / ticks )) ${stroke:-0 0 0 0 0}"
}

printf '%-10s %8s %7s %15s %14s %15s %12s\n' size touches frames work_ms_a_frame \
  cpu_ms_a_frame touch_median_ms touch_max_ms
for size in "${sizes[@]}"; do
  read -r idle_frames idle_ms _ < <(run "$size" 0)
  read -r frames ms touches stroke_frames work median max < <(run "$size" 1)
  awk -v size="$size" -v t="$touches" -v f="$stroke_frames" -v w="$work" \
    -v c=$((ms - idle_ms)) -v d=$((frames - idle_frames)) -v med="$median" -v max="$max" 'BEGIN {
      printf "%-10s %8d %7d %15.3f %14.2f %15.1f %12d\n", size, t, f, w, (d > 0 ? c / d : 0),
        med, max }'
done
