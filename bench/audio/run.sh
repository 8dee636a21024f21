#!/usr/bin/env bash
# Builds the sound and video benchmark (optimised, in build-bench) and prints its figures:
#   64 looping sounds on SDL's dummy device (which mixes in real time like a sound card);
#   a 1280x720 30 fps H.264 clip (ffmpeg testsrc2 + sine, 10 s) under Xvfb with the frame loop
#   at 60 fps, and ffplay's dropped-frame count on the same clip where ffplay can run.
#   bash bench/audio/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install_packages.sh sox ffmpeg xvfb
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZYR_TESTS=OFF >/dev/null
cmake --build build-bench --target audio_bench >/dev/null
work="$(mktemp -d /tmp/zyr-audio-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
sox -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 1 sine 440 vol 0.1
ffmpeg -v error -y -f lavfi -i testsrc2=size=1280x720:rate=30 -f lavfi -i sine=frequency=440 -t 10 \
  -pix_fmt yuv420p -c:v libx264 -c:a aac "$work/clip.mp4"
pictures=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 "$work/clip.mp4")
export ZYR_NO_DIALOGS=1
SDL_AUDIODRIVER=dummy build-bench/bench/audio/audio_bench sounds "$work" tone.wav "${1:-10}"
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/bench/audio/audio_bench video "$work" clip.mp4 "$pictures"
if command -v ffplay >/dev/null; then
  # ffplay's status line ends with its count of dropped frames ("fd=").
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" ffplay -autoexit -stats "$work/clip.mp4" 2>"$work/ffplay.txt" >/dev/null || true
  echo "ffplay -autoexit on the same clip: dropped frames $(tr '\r' '\n' < "$work/ffplay.txt" | grep -o 'fd= *[0-9]*' | tail -1 | tr -dc 0-9)"
fi
