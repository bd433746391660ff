#!/usr/bin/env bash
# Installs what the build needs (Debian 12); tools/install-test-packages.sh
# adds what the tests need.
set -euo pipefail
packages=(
  build-essential cmake libgtest-dev clang
  libsdl2-dev libstb-dev libxdamage-dev
  python3 lld-14 zip
  wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 zopfli
)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
# sudo resets the environment, so the setting goes in through env.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${packages[@]}"
