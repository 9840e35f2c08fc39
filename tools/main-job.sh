#!/usr/bin/env bash
# The main job: builds the plug-in, installs it for the current user (~/.clap on Linux), renders the
# built-in demo signal through a factory preset and reports peak, RMS and the real-time factor. The plug-in
# unpacks its factory presets into the user's preset folder when it first starts; the renderer finds a
# preset there by its place in the factory tree.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMENOR_BUILD_ROOT:-$root/build}/release
"$root/tools/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMENOR_BUILD_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX="$HOME/.local" >/dev/null
cmake --build "$build" -j "$(nproc)"

mkdir -p "$HOME/.clap"
install -m 755 "$build/Lumenor.clap" "$HOME/.clap/Lumenor.clap"
echo "Installed $HOME/.clap/Lumenor.clap"
# The manual "Help Topics" opens goes into the user's data folder (the prefix is ~/.local); its path becomes
# the machine-wide "HelpFileName" where the machine's settings folder may be written.
if [ -f "$build/Lumenor Manual.html" ]; then
    cmake --install "$build" --component manual
fi

out=${LUMENOR_RENDER_OUTPUT:-$build/demo.wav}
preset=${LUMENOR_DEMO_PRESET:-_Best of/Liquid Sweep.qvp}
"$build/tools/lumenor-render" --plugin "$HOME/.clap/Lumenor.clap" --preset "$preset" --output "$out"
