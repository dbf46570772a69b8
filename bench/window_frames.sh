#!/usr/bin/env bash
# The window while drawing: runs the real window under Xvfb, draws a stroke of 60 moves
# with xdotool at about 60 a second and reports the frames presented, the window's own
# work per presented frame as it times it (input, clock, drawing and the upload into the
# window; the present is not in it), the CPU the whole program used per presented frame
# (user + system of every thread, from /proc: the presents, the event handling and the
# save at the stroke's end are in it) and how long after arriving each move of the stroke
# was on the screen (median and max). The same run without the stroke gives what
# starting up and idling cost, which is taken off the first three.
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

# One run: prints "frames work_ms cpu_ms touches median_ms max_ms", the CPU for the stretch
# in which the stroke is (or would be) drawn, the rest over the whole run.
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
  local frames work touches
  frames=$(sed -n 's/.*WindowHost: presented \([0-9]*\) frames.*/\1/p' "$tmp/log" | tail -1)
  work=$(sed -n 's/.*WindowHost: \([0-9.]*\) ms of work.*/\1/p' "$tmp/log" | tail -1)
  touches=$(sed -n 's/.*WindowHost: a stroke of \([0-9]*\) touches shown, median \([0-9.]*\) ms, max \([0-9]*\) ms.*/\1 \2 \3/p' \
    "$tmp/log" | tail -1)
  echo "${frames:-0} ${work:-0} $(( (after - before) * 1000 / ticks )) ${touches:-0 0 0}"
}

printf '%-10s %7s %9s %15s %9s %14s %8s %14s %11s\n' size frames work_ms work_ms_a_frame \
  cpu_ms cpu_ms_a_frame touches touch_median_ms touch_max_ms
for size in "${sizes[@]}"; do
  read -r idle_frames idle_work idle_ms _ < <(run "$size" 0)
  read -r frames work ms touches median max < <(run "$size" 1)
  drawn=$((frames - idle_frames))
  awk -v size="$size" -v f=$drawn -v w="$work" -v iw="$idle_work" -v c=$((ms - idle_ms)) \
    -v t="$touches" -v med="$median" -v max="$max" 'BEGIN {
      printf "%-10s %7d %9.1f %15.3f %9d %14.2f %8d %14.1f %11d\n", size, f, w - iw,
        (f > 0 ? (w - iw) / f : 0), c, (f > 0 ? c / f : 0), t, med, max }'
done
