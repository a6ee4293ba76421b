# Sourced by ./run and ./test: installs what the build needs on Debian (when
# root), configures and builds the kit into build/ (with the cmake options in
# the array build_options, when the caller sets it).
set -euo pipefail

packages=(cmake g++ make pkg-config libncurses-dev libgtest-dev tmux
          libzip-dev libcairo2-dev fonts-dejavu-core poppler-utils zip unzip
          clang libclang-rt-14-dev dpkg-dev groff-base man-db)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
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

# Packages only some tests need (the CUPS printing test, lintian for the
# packaging test) and the peers pdf_bench runs beside LPT2PDF (enscript,
# ghostscript's ps2pdf): installed when root and left alone otherwise;
# without them those tests say why and skip, and pdf_bench names the peer
# as missing.
optional=(cups cups-client lintian enscript ghostscript)
optional_missing=()
for p in "${optional[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || optional_missing+=("$p")
done
if ((${#optional_missing[@]})) && [[ $(id -u) -eq 0 ]]; then
  echo "Installing ${optional_missing[*]} (optional) ..."
  export DEBIAN_FRONTEND=noninteractive
  { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${optional_missing[@]}" >/dev/null; } ||
    echo "Could not install ${optional_missing[*]}; the tests that need them are skipped."
fi

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# build/ is the Release build users get. Options a caller adds (./test makes
# warnings errors) stay in its cache; ./run adds none, so it keeps them too
# and does not rebuild what ./test built.
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release ${build_options[@]+"${build_options[@]}"} >/dev/null
cmake --build "$top/build" -j "$(nproc)"
