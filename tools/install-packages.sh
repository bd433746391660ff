#!/usr/bin/env bash
# Installs what the build needs (Debian 12): the compiler, SDL2 and stb for
# the host programs, clang and lld for the web pages, wasi-libc and libc++
# for the editor page (zopfli packs it smaller, and clang runs binaryen's
# wasm-opt on the module when it is installed: 10,000 bytes less), esbuild
# to minify the pages' script and style, zip for the DOS release.
# tools/install-test-packages.sh adds what the tests need.
set -euo pipefail
packages=(
  build-essential cmake
  libsdl2-dev libstb-dev
  clang lld-14 python3 zip esbuild
  wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 zopfli binaryen
)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
# sudo resets the environment, so the setting goes in through env.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${packages[@]}"
