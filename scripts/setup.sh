# Sourced by ./run and ./test: installs what the build needs on Debian (when
# root), configures and builds the kit into build/.
set -euo pipefail

packages=(cmake g++ make pkg-config libncurses-dev libgtest-dev tmux
          libzip-dev libcairo2-dev fonts-dejavu-core poppler-utils zip unzip
          clang libclang-rt-14-dev dpkg-dev groff-base man-db)
# Only some tests use these: installed when root, else those tests say so.
optional=(lintian)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if [[ $(id -u) -eq 0 ]]; then
  for p in "${optional[@]}"; do
    installed "$p" || missing+=("$p")
  done
fi
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing ${missing[*]} ..."
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Some packages are missing. Install them with:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j "$(nproc)"
